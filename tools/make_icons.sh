#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the desktop icons in packaging/icons/ from the programs' own snapshots, in the
# usual hicolor sizes. Needs ImageMagick; the build installs the committed icons as they are.
# Usage: tools/make_icons.sh [build/bin]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
command -v convert >/dev/null || { echo "make_icons.sh: needs ImageMagick's convert (apt-get install imagemagick)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$bin"
export RETROPC_DISPLAY=headless RETROPC_ADAPTER=vga
# Pictures with enough in them to read at a glance: modulus 7's colours, trivora's last
# picture at 50,000 points (about six seconds), ginger after three million steps.
RETROPC_KEYS='7<Enter>' RETROPC_SNAPSHOT="$work/binomap.png" ./binomap >/dev/null
RETROPC_KEYS='50000<Enter>v' RETROPC_SNAPSHOT="$work/trivora.png" ./trivora >/dev/null
RETROPC_KEYS='v<wait:3000000>x' RETROPC_SNAPSHOT="$work/ginger.png" ./ginger >/dev/null

# The square of each picture that holds the drawing.
declare -A crop=([binomap]=150x150+0+0 [trivora]=420x420+0+60 [ginger]=320x320+230+20)
for program in binomap trivora ginger; do
  # Box keeps binomap's cells crisp when it is enlarged; no dates, so the files only
  # change when the pictures do.
  convert "$work/$program.png" -crop "${crop[$program]}" +repage -filter Box -resize 256x256 "$work/$program-256.png"
  for size in 16 22 24 32 48 64 128 256; do
    out="$top/packaging/icons/${size}x${size}/$program.png"
    mkdir -p "$(dirname "$out")"
    # Small icons average the sparse points down to dim colours: brightened a little.
    level=()
    [ "$size" -le 48 ] && level=(-level "0%,60%")
    convert "$work/$program-256.png" -resize "${size}x${size}" "${level[@]}" -strip \
      -define png:exclude-chunks=date,time "PNG32:$out"
  done
done
echo "icons written to $top/packaging/icons"
