#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed programs, end to end: `cmake --install` into a temporary prefix; binomap
# run from folders with no driver, a damaged driver, after the tree was moved; the
# command line of all three. Compared with the build tree's own run where it draws.
# Usage: install_e2e.sh CMAKE BUILD_DIR
set -u
cmake=${1:?usage: install_e2e.sh CMAKE BUILD_DIR}
build=$(cd "${2:?usage: install_e2e.sh CMAKE BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export RETROPC_DISPLAY=headless
unset RETROPC_ADAPTER RETROPC_KEYS RETROPC_SNAPSHOT RETROPC_SPEED DESTDIR
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs a program in a folder; sets status, out and err. Standard input is empty.
run_in() {
    local folder=$1
    shift
    (cd "$folder" && "$@" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# expect NAME STATUS STDOUT-PATTERN: checks the last run (grep -E on standard output).
expect() {
    local name=$1 want_status=$2 pattern=$3
    if [ "$status" -ne "$want_status" ]; then
        fail "$name: status $status, not $want_status (stdout: $out; stderr: $err)"
    elif ! grep -qE "$pattern" <<<"$out"; then
        fail "$name: standard output lacks /$pattern/: $out"
    else
        echo "ok: $name"
    fi
}

prefix=$work/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
for file in bin/binomap bin/trivora bin/ginger share/retropc/EGAVGA.BGI share/retropc/CGA.BGI \
    share/retropc/HERC.BGI share/retropc/PC3270.BGI; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

# The reference picture: the build tree's binomap, run from build/bin beside its drivers.
run_in "$build/bin" env RETROPC_KEYS='5<Enter>' RETROPC_SNAPSHOT="$work/reference.png" ./binomap
if [ "$status" -ne 0 ] || [ ! -s "$work/reference.png" ]; then
    fail "the build tree's binomap drew nothing (status $status)"
fi

# draws NAME FOLDER PREFIX: installed binomap in FOLDER draws the reference picture.
draws() {
    local name=$1 folder=$2 tree=$3
    rm -f "$work/picture.png"
    run_in "$folder" env RETROPC_KEYS='5<Enter>' RETROPC_SNAPSHOT="$work/picture.png" "$tree/bin/binomap"
    if [ "$status" -ne 0 ]; then
        fail "$name: status $status (stdout: $out; stderr: $err)"
    elif ! cmp -s "$work/reference.png" "$work/picture.png"; then
        fail "$name: the picture differs from the build tree's"
    else
        echo "ok: $name"
    fi
}

empty=$work/empty
mkdir "$empty"
draws "from a folder with no driver, the installation's share/retropc/ is used" "$empty" "$prefix"

damaged=$work/damaged
mkdir "$damaged"
head -c 40 "$prefix/share/retropc/EGAVGA.BGI" >"$damaged/EGAVGA.BGI"
run_in "$damaged" "$prefix/bin/binomap"
expect "a damaged EGAVGA.BGI in the current folder wins: error -4" 1 \
    '^Graphics error: Invalid device driver file \(EGAVGA\.BGI\)$'

# Another adapter's driver in the current folder does not stand in for the one needed.
other=$work/other
mkdir "$other"
cp "$prefix/share/retropc/CGA.BGI" "$other/"
draws "a folder with only another driver still finds EGAVGA.BGI installed" "$other" "$prefix"

moved=$work/moved/elsewhere
mkdir -p "$work/moved"
mv "$prefix" "$moved"
draws "the installed tree moved: the drivers are still found" "$empty" "$moved"

rm "$moved/share/retropc/EGAVGA.BGI"
run_in "$empty" "$moved/bin/binomap"
expect "neither folder has the file: it is named as before" 1 \
    '^Graphics error: Device driver file not found \(EGAVGA\.BGI\)$'

# The build tree has no share/retropc/: from another folder, no driver, as always.
run_in "$empty" "$build/bin/binomap"
expect "the build tree's binomap looks in the current folder only" 1 \
    '^Graphics error: Device driver file not found \(EGAVGA\.BGI\)$'

for program in binomap trivora ginger; do
    installed=$moved/bin/$program
    run_in "$empty" "$installed" --help
    expect "$program --help" 0 "^Usage: $program \[--help \| --version\]$"
    [ -z "$err" ] || fail "$program --help wrote to standard error: $err"
    grep -q 'RETROPC_ADAPTER' <<<"$out" || fail "$program --help lists no settings"
    grep -q '^Exit status:' <<<"$out" || fail "$program --help gives no exit statuses"

    run_in "$empty" "$installed" --version
    expect "$program --version" 0 "^$program \(retropc\) [0-9]+\.[0-9]+\.[0-9]+$"

    for bad in --bogus -h extra "--help --bogus"; do
        # shellcheck disable=SC2086 # the last case is two arguments
        run_in "$empty" "$installed" $bad
        if [ "$status" -ne 2 ]; then
            fail "$program $bad: status $status, not 2"
        elif [ -n "$out" ]; then
            fail "$program $bad: the program started or printed: $out"
        elif [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q "^$program: unknown argument" "$work/err"; then
            fail "$program $bad: standard error is not one line naming the argument: $err"
        else
            echo "ok: $program $bad: status 2, $err"
        fi
    done
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the installed programs find their drivers and answer their command line"
