#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packaging checks of a built tree: the install tree's desktop entries
# (desktop-file-validate) and manual pages (groff -ww, no warning), the Debian package
# made by CPack (lintian, no error, no warning about the copyright file; its dependencies
# declared), and the package's file
# list against the install tree's.
# Usage: tools/check_packaging.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
for tool in desktop-file-validate groff lintian dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null || { echo "check_packaging.sh: $tool is missing (tools/install_packages.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The tree a package of /usr would hold.
tree=$work/tree
DESTDIR=$tree cmake --install "$build" --prefix /usr >/dev/null

entries=("$tree"/usr/share/applications/*.desktop)
[ -e "${entries[0]}" ] || fail "no desktop entry installed"
for entry in "${entries[@]}"; do
    if desktop-file-validate "$entry"; then echo "ok: desktop-file-validate ${entry#"$tree"}"; else fail "desktop-file-validate ${entry#"$tree"}"; fi
done

pages=("$tree"/usr/share/man/man*/*)
[ "${#pages[@]}" -ge 4 ] || fail "only ${#pages[@]} manual pages installed"
for page in "${pages[@]}"; do
    warnings=$(zcat -f "$page" | groff -ww -z -man 2>&1 || true)
    if [ -n "$warnings" ]; then fail "groff -ww -z -man ${page#"$tree"}: $warnings"; else echo "ok: groff ${page#"$tree"}"; fi
done

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
package=$(find "$work/package" -maxdepth 1 -name '*.deb' | head -n 1)
if [ -z "$package" ]; then
    fail "cpack made no .deb"
else
    echo "package: $(basename "$package")"
    depends=$(dpkg-deb -f "$package" Depends)
    echo "Depends: $depends"
    for library in libc6 libpng16-16 libstdc++6; do
        grep -q "\b$library\b" <<<"$depends" || fail "the package does not declare $library"
    done
    # Warnings and notes are shown; an error fails the check. (lintian also notes that CI
    # runs it as root, which is beside the point here.)
    if lintian --fail-on error --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1; then
        echo "ok: lintian, no error"
    else
        fail "lintian reports errors"
    fi
    grep -v 'running with root privileges' "$work/lintian.log" || true
    # The copyright file, machine-readable, draws neither an error nor a warning.
    if grep -E '^[EW]: .*copyright' "$work/lintian.log"; then fail "lintian on the copyright file"; else echo "ok: lintian, nothing about the copyright file"; fi

    # The package holds exactly the install tree: the same paths, folders included.
    dpkg-deb --fsys-tarfile "$package" | tar -t | sed -e 's|^\./||' -e 's|/$||' | grep -v '^$' | sort >"$work/package.list"
    (cd "$tree" && find . -mindepth 1 | sed 's|^\./||' | sort) >"$work/tree.list"
    if diff -u "$work/tree.list" "$work/package.list" >"$work/list.diff"; then
        echo "ok: the package's $(wc -l <"$work/package.list") paths are the install tree's"
    else
        cat "$work/list.diff"
        fail "the package's file list differs from the install tree (- tree, + package)"
    fi
fi

[ "$failures" -eq 0 ] || { echo "$failures packaging failure(s)"; exit 1; }
echo "packaging checks passed"
