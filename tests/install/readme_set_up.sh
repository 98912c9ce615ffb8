#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's first command installs the `programs` group, and the packages the README
# says it installs are the ones the installer would install on a machine with none of
# them (an empty dpkg database); its second command installs `tests`.
set -euo pipefail
top=$(cd "${1:?usage: readme_set_up.sh SOURCE_DIR}" && pwd)
readme=$top/README.md
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The first line of each of the README's first two shell blocks.
commands=$(awk '/^```sh$/ { getline; print; if (++blocks == 2) exit }' "$readme")
first=$(sed -n 1p <<<"$commands")
second=$(sed -n 2p <<<"$commands")
[[ $first == "tools/install_packages.sh programs && "* ]] || fail "the first command does not install the programs group: $first"
[[ $second == "tools/install_packages.sh tests && "* ]] || fail "the second command does not install the tests group: $second"

said=$(grep -m 1 -A 1 'programs --dry-run` on a fresh machine$' "$readme" | sed -n 's/^prints `\([^`]*\)`.*/\1/p' || true)
[ -n "$said" ] || fail "the README does not list the first command's packages"
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
touch "$fresh/status"
listed=$(DPKG_ADMINDIR=$fresh "$top/tools/install_packages.sh" programs --dry-run | tr '\n' ' ' | sed 's/ $//')
[ "$said" == "$listed" ] || fail "the README says the first command installs '$said'; it would install '$listed'"

if [ "$failures" -eq 0 ]; then echo "ok: the README's set-up commands and package list"; fi
exit $((failures > 0))
