#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every header a file of a folder in the table pulls in, directly or through others, as the
# compiler resolves it, must lie in its own folder or in one its line of the table names.
# SDL counts as a folder of its own, so only the table says who may include it; a missing
# header counts by its name.
# usage: include_rules.sh CXX SRC_DIR [RULES]
set -u
cxx=${1:?usage: include_rules.sh CXX SRC_DIR [RULES]}
src=$(cd "${2:?usage: include_rules.sh CXX SRC_DIR [RULES]}" && pwd)
rules=${3:-$src/pc/include_rules.txt}

declare -A allowed=()
while read -r folder others; do
    [[ -z $folder || $folder == \#* ]] && continue
    [[ -d $src/$folder ]] || { echo "FAIL: $rules names $folder, which is no folder of $src"; exit 1; }
    allowed[$folder]="$folder $others"
done <"$rules"
((${#allowed[@]} > 0)) || { echo "FAIL: no rules in $rules"; exit 1; }

# The folder of the table a header belongs to (the longest that holds it), "SDL" for
# SDL's, or nothing for one outside both.
folder_of() {
    local path=$1 best="" folder
    if [[ $path == *SDL* ]]; then echo SDL; return; fi
    [[ $path == "$src"/* ]] || return 0
    for folder in "${!allowed[@]}"; do
        if [[ $path == "$src/$folder"/* && ${#folder} -gt ${#best} ]]; then best=$folder; fi
    done
    # A file of src/ outside every folder of the table (a program's) is one of its own.
    echo "${best:-${path#"$src"/}}"
}

failures=0
checked=0
for folder in "${!allowed[@]}"; do
    while IFS= read -r file; do
        checked=$((checked + 1))
        # Only the list matters: a file that wants a definition from the build (an #error
        # without it) still has its includes listed.
        dependencies=$("$cxx" -std=c++20 -I"$src" -M -MG "$file" 2>/dev/null)
        if [[ -z $dependencies ]]; then
            echo "FAIL: ${file#"$src"/}: the compiler could not list its includes"
            failures=$((failures + 1))
            continue
        fi
        offending=""
        while IFS= read -r header; do
            [[ -z $header || $header == *: || $header == "$file" ]] && continue
            # A missing header counts by its name when that names a folder of src/ (a
            # system header the machine lacks, stb's or emscripten's, does not).
            if [[ $header != /* && $header != *SDL* ]]; then
                [[ -d $src/${header%%/*} && $header == */* ]] || continue
                header=$src/$header
            fi
            owner=$(folder_of "$header")
            [[ -z $owner ]] && continue
            [[ " ${allowed[$folder]} " == *" $owner "* ]] || offending+="    ${header#"$src"/} ($owner)"$'\n'
        done < <(tr ' \\' '\n\n' <<<"$dependencies" | sort -u)
        if [[ -n $offending ]]; then
            echo "FAIL: ${file#"$src"/} ($folder) includes what its rules do not allow:"
            printf '%s' "$offending"
            failures=$((failures + 1))
        fi
    done < <(find "$src/$folder" \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' \) -print | sort)
done

((checked > 0)) || { echo "FAIL: no files found under the table's folders"; exit 1; }
((failures == 0)) || exit 1
echo "the $checked files of the table's ${#allowed[@]} folders include only what it allows"
