#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Memory on endless input: binomap reading /dev/zero (a line that never ends) for SECONDS
# (default 20), against a run that reads its modulus and ends, both headless. Peak resident
# size from /usr/bin/time -v; the endless run is to stay within 2 MiB of the other.
set -u
bin_dir=$(cd "${1:?usage: endless_input_bench.sh BIN_DIR [SECONDS]}" && pwd)
seconds=${2:-20}
[ -x /usr/bin/time ] || { echo "skipped: /usr/bin/time is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin_dir"/*.BGI "$work"/
cd "$work" || exit 1

peak_kib() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

printf '7\n' | RETROPC_DISPLAY=headless /usr/bin/time -v -o normal.txt "$bin_dir/binomap" >/dev/null 2>&1
RETROPC_DISPLAY=headless /usr/bin/time -v -o endless.txt timeout -s TERM "$seconds" "$bin_dir/binomap" \
    </dev/zero >/dev/null 2>&1
normal=$(peak_kib normal.txt)
endless=$(peak_kib endless.txt)
echo "binomap peak resident size: ${normal} KiB for a modulus and its picture," \
     "${endless} KiB after ${seconds} s of /dev/zero (+$((endless - normal)) KiB)"
[ $((endless - normal)) -le 2048 ] || { echo "more than 2 MiB above the normal run"; exit 1; }
