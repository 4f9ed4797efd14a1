#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the program, its desktop entry
# and its icon land where desktops look for them, and that the entry names both.
# Usage: install_test.sh PATH-TO-cmake BUILD-FOLDER
set -uo pipefail

cmake=${1:?usage: install_test.sh PATH-TO-cmake BUILD-FOLDER}
build=${2:?usage: install_test.sh PATH-TO-cmake BUILD-FOLDER}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

program=$prefix/bin/quorvel
entry=$prefix/share/applications/quorvel.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/quorvel.svg
[ -f "$program" ] && [ -x "$program" ] || fail "no program at bin/quorvel"
[ -f "$entry" ] || fail "no desktop entry at share/applications/quorvel.desktop"
[ -s "$icon" ] || fail "no icon at share/icons/hicolor/scalable/apps/quorvel.svg"

if [ -f "$entry" ]; then
    grep -qx 'Exec=quorvel' "$entry" || fail "the entry does not start the installed program"
    grep -qx 'Icon=quorvel' "$entry" || fail "the entry does not name the installed icon"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
    else
        echo "note: desktop-file-validate (desktop-file-utils) is missing; entry not validated" >&2
    fi
fi
if [ -s "$icon" ] && command -v xmllint >/dev/null; then
    xmllint --noout "$icon" || fail "the icon is no well-formed SVG"
fi
exit $status
