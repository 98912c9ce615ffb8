#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs whichever Debian packages of a group of tools/debian-packages.txt are missing:
#   programs  the build and the window display: enough to build and run the programs
#   tests     programs, and all the test suite needs (the WebAssembly build, Chromium);
#             then the page tests' npm packages as their lockfile pins them (npm ci)
#   all       every package the list names (the fuzz targets, the packaging checks too)
# With all of them there it installs nothing, so only the first run needs root (or sudo).
# --dry-run prints the group's missing packages, one a line, and changes nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
list="$top/tools/debian-packages.txt"
usage="usage: tools/install_packages.sh programs|tests|all [--dry-run]"

group=""
dry_run=0
for argument in "$@"; do
    case "$argument" in
        --dry-run) dry_run=1 ;;
        programs | tests | all)
            [ -z "$group" ] || { echo "$usage" >&2; exit 2; }
            group=$argument ;;
        *) echo "install_packages.sh: unknown argument '$argument'" >&2; echo "$usage" >&2; exit 2 ;;
    esac
done
[ -n "$group" ] || { echo "$usage" >&2; exit 2; }

# The lines of the group and of the groups before it in the list: "package", or
# "package command=NAME" for one that a command already on PATH stands in for.
group_lines() {
    sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$list" | awk -v want="$1" '
        /^\[.+\]$/ { if (section == want) exit; section = substr($0, 2, length($0) - 2); next }
        $0 == "" { next }
        section == "" { print "install_packages.sh: a package before any [group]: " $0 > "/dev/stderr"; exit 1 }
        { print }
    '
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
while read -r package condition; do
    if [[ $condition == command=* ]] && command -v "${condition#command=}" >/dev/null; then continue; fi
    installed "$package" || missing+=("$package")
done < <(group_lines "$group")

if [ "$dry_run" -eq 1 ]; then
    [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
    exit 0
fi

if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "install_packages.sh: run as root to install: ${missing[*]}" >&2; exit 1; }
        as_root=(sudo)
    fi
    echo "install_packages.sh: installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The page's tests drive Chromium with Playwright, from the npm registry as the lockfile
# pins it (no browser is downloaded); installed once, again only when the lockfile changes.
if [ "$group" != programs ]; then
    browser_tests="$top/tests/browser"
    if ! [ "$browser_tests/node_modules/.package-lock.json" -nt "$browser_tests/package-lock.json" ]; then
        echo "install_packages.sh: npm ci in tests/browser"
        (cd "$browser_tests" && npm ci --no-audit --no-fund)
    fi
fi
