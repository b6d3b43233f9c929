#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a user gets: the
# programs, the desktop entry, the icons and the help file, and that the
# installed program finds its help file and Chinese translation there.
# usage: check_install.sh BUILD_DIR VERSION "PROGRAM..."
set -eu
build=$1
version=$2
programs=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/install_checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; }

# The layout: the same list the package is checked against.
for file in $(expected_files "$programs"); do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in $programs; do
    [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done
check_icon_sizes "$prefix/share/icons/hicolor"
desktop-file-validate "$prefix/share/applications/$DESKTOP_ID" ||
    fail "desktop-file-validate rejects $DESKTOP_ID"

# The installed program, run from a folder without a help file and with no
# user or system settings, so only the installed data folder can answer.
mkdir -p "$work/home" "$work/etc" "$work/cwd"
check_install_run() {
    (cd "$work/cwd" &&
        HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/etc" \
            QT_QPA_PLATFORM=offscreen "$prefix/bin/sorvane" --check-install) >"$work/out" 2>&1
}
status=0
check_install_run || status=$?
cat "$work/out"
[ "$status" -eq 0 ] || fail "--check-install exit status $status, expected 0"
grep -qx "Help file: $prefix/share/sorvane/sorvane.chm" "$work/out" ||
    fail "--check-install did not find the help file in $prefix/share/sorvane"
grep -q "^Chinese translation: loaded" "$work/out" ||
    fail "--check-install did not load the Chinese translation"

# Without its help file the installed program says so and fails.
rm "$prefix/share/sorvane/sorvane.chm"
status=0
check_install_run || status=$?
[ "$status" -eq 1 ] || { cat "$work/out"; fail "--check-install without a help file: exit status $status, expected 1"; }
grep -q "^Help file: not found" "$work/out" || { cat "$work/out"; fail "a missing help file was not reported"; }

said=$("$prefix/bin/sorvane" --version) || fail "--version failed"
[ "$said" = "Sorvane $version" ] || fail "--version says '$said', expected 'Sorvane $version'"
echo "PASS"
