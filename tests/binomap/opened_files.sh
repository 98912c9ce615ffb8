#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# binomap reads no file but its driver: every file it opens for reading, beyond the
# shared libraries the loader maps, is one of the four driver names. Traced with strace;
# skipped (77) without it.
set -u
bin_dir=$(cd "${1:?usage: opened_files.sh BIN_DIR}" && pwd)
# shellcheck source=../support/skip.sh
source "$(dirname "$0")/../support/skip.sh"
command -v strace >/dev/null || skip "strace is not installed"
[ -x "$bin_dir/binomap" ] || skip "binomap is not built"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin_dir"/*.BGI "$work"/
cd "$work" || exit 1
failures=0

# Runs binomap traced; `input` goes to its standard input.
check() {
    local name=$1 input=$2
    shift 2
    printf '%s' "$input" | env RETROPC_DISPLAY=headless "$@" strace -f -qq -e trace=open,openat,creat -o trace.txt \
        "$bin_dir/binomap" >/dev/null 2>&1
    # Reads: no O_WRONLY among the flags, and no folder (the snapshot's, opened to write in
    # it). Shared libraries and the loader's cache are the system's; the process's own
    # /proc entries are read by the sanitizers' run-time.
    local reads
    reads=$(grep -v 'O_WRONLY' trace.txt | grep -v 'O_DIRECTORY' | grep -oE '"[^"]*"' | tr -d '"' |
        grep -vE '(\.so(\.[0-9.]+)?|/ld\.so\.cache|/ld\.so\.preload)$' | grep -v '^/proc/self/' | sort -u)
    local unexpected
    unexpected=$(grep -vxE 'CGA\.BGI|EGAVGA\.BGI|HERC\.BGI|PC3270\.BGI' <<<"$reads" | grep -v '^$')
    if [ -n "$unexpected" ]; then
        echo "FAIL: $name: opened for reading: $(tr '\n' ' ' <<<"$unexpected")"
        failures=$((failures + 1))
    elif ! grep -q 'BGI' <<<"$reads"; then
        echo "FAIL: $name: the trace shows no driver opened, so it traced nothing"
        failures=$((failures + 1))
    else
        echo "ok: $name: $(tr '\n' ' ' <<<"$reads")"
    fi
}

check "a picture from piped input, with a snapshot" $'5\n' RETROPC_SNAPSHOT=shot.png
check "a key script" "" RETROPC_KEYS='7<Enter>'
check "the CGA driver" $'3\n' RETROPC_ADAPTER=cga
check "the Hercules driver" $'3\n' RETROPC_ADAPTER=herc
rm -f EGAVGA.BGI
check "a missing driver" "x" RETROPC_ADAPTER=vga

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "binomap opens no file but its driver"
