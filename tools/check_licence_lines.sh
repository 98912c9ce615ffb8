#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the project says its licence in its first lines; the fonts' tables,
# the vendored giflib and the fuzz corpora keep their own.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
missing=0
while IFS= read -r file; do
    case "$file" in
        fuzz/corpus/*|src/pc/video/fonts/*|src/pc/fonts/*|third_party/*) continue ;;
        *.cpp|*.hpp|*.c|*.h|*.js|*.mjs|*.css|*.html|*.sh|*.py|*.cmake|*/CMakeLists.txt|CMakeLists.txt|.ci/run|docs/man/*) ;;
        *) continue ;;
    esac
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "no SPDX-License-Identifier line at the top of $file"
        missing=$((missing + 1))
    fi
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then git ls-files; else find . -type f -not -path './build*' | sed 's|^\./||'; fi)
[ "$missing" -eq 0 ] || { echo "$missing file(s) without a licence line"; exit 1; }
echo "every source file names its licence"
