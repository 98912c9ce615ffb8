#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the README's pictures from the programs' own snapshots, and its recording.
# Usage: tools/make_pictures.sh [build/bin]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
cd "$bin"
export RETROPC_DISPLAY=headless RETROPC_ADAPTER=vga
RETROPC_KEYS='5<Enter>' RETROPC_SNAPSHOT="$top/docs/binomap.png" ./binomap >/dev/null
RETROPC_KEYS='v<wait:2000000>x' RETROPC_SNAPSHOT="$top/docs/ginger.png" ./ginger >/dev/null
# The menu's text screen while it waits for a key (a wait in key checks, so a moment on
# any machine), then ginger's orbit growing in the EGA mode at 20000 points a second.
RETROPC_SPEED=20000 RETROPC_KEYS='<wait:50000000>e<wait:80000>x' RETROPC_RECORD="$top/docs/ginger.gif" ./ginger >/dev/null
if [ -x ./trivora ]; then
  RETROPC_KEYS='2000<Enter>v' RETROPC_SNAPSHOT="$top/docs/trivora.png" ./trivora >/dev/null
fi
echo "pictures written to $top/docs"
