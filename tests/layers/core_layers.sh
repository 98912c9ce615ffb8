#!/usr/bin/env bash
# The core (src/pc without its backends) includes no backend, no library above it and no
# SDL: every header a core file pulls in, directly or through others, as the compiler
# resolves it. A missing header counts by its name, so an include of SDL fails here too.
# usage: core_layers.sh CXX SRC_DIR
set -u
cxx=${1:?usage: core_layers.sh CXX SRC_DIR}
src=$(cd "${2:?usage: core_layers.sh CXX SRC_DIR}" && pwd)

above="$src/pc/backends/|$src/console/|$src/screen/|$src/graphics/|$src/binomap/|$src/trivora/|$src/ginger/"
failures=0
checked=0
while IFS= read -r file; do
    checked=$((checked + 1))
    # Only the list matters: a file that wants a definition from the build (an #error
    # without it) still has its includes listed.
    dependencies=$("$cxx" -std=c++20 -I"$src" -M -MG "$file" 2>/dev/null)
    if [[ -z $dependencies ]]; then
        echo "FAIL: $file: the compiler could not list its includes"
        failures=$((failures + 1))
        continue
    fi
    offending=$(tr ' \\' '\n\n' <<<"$dependencies" | grep -E "^($above)|SDL" | sort -u)
    if [[ -n $offending ]]; then
        echo "FAIL: ${file#"$src"/} includes what the core must not:"
        sed 's/^/    /' <<<"$offending"
        failures=$((failures + 1))
    fi
done < <(find "$src/pc" -path "$src/pc/backends" -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print | sort)

((checked > 0)) || { echo "FAIL: no core files found under $src/pc"; exit 1; }
((failures == 0)) || exit 1
echo "the core's $checked files include nothing above it"
