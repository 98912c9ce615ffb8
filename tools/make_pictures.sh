#!/usr/bin/env bash
# Remakes the README's pictures from the programs' own snapshots.
# Usage: tools/make_pictures.sh [build/bin]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
cd "$bin"
export RETROPC_DISPLAY=headless RETROPC_ADAPTER=vga
RETROPC_KEYS='5<Enter>' RETROPC_SNAPSHOT="$top/docs/binomap.png" ./binomap >/dev/null
RETROPC_KEYS='v<wait:2000000>x' RETROPC_SNAPSHOT="$top/docs/ginger.png" ./ginger >/dev/null
if [ -x ./trivora ]; then
  RETROPC_KEYS='2000<Enter>v' RETROPC_SNAPSHOT="$top/docs/trivora.png" ./trivora >/dev/null
fi
echo "pictures written to $top/docs"
