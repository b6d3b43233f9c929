#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from the build into a temporary folder and checks its file
# list and the fields apt uses.
# usage: check_package.sh BUILD_DIR VERSION "PROGRAM..."
set -eu
build=$1
version=$2
programs=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/install_checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
set -- "$work"/sorvane_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    cat "$work/cpack.log"
    fail "cpack wrote no single sorvane_*.deb"
fi
deb=$1
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/files"
for file in $(expected_files "$programs"); do
    grep -qx "\./usr/$file" "$work/files" || fail "not in the package: /usr/$file"
done
# Nothing else goes to bin: no test or developer tool slips in.
grep '^\./usr/bin/.' "$work/files" | while read -r file; do
    case " $programs " in
    *" ${file#./usr/bin/} "*) ;;
    *) fail "unexpected program in the package: $file" ;;
    esac
done

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = sorvane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)', expected '$version-1'"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
[ -n "$depends" ] || fail "empty Depends"
# "name", "name (>= 1.2)" and alternatives "a | b" are all entries.
has_entry() {
    echo "$1" | tr '|' ',' | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$2"
}
for package in libqt6widgets6 libqt6serialport6 libqt6gui6; do
    has_entry "$depends" "$package" || fail "Depends does not name $package"
done
for package in qt6-translations-l10n fonts-wqy-microhei; do
    has_entry "$(field Recommends)" "$package" || fail "Recommends does not name $package"
done
for name in Maintainer Section Description; do
    [ -n "$(field $name)" ] || fail "empty $name"
done

# Debian's own checks: not one error or warning. One tag does not apply:
# initial-upload-closes-no-bugs asks the first changelog entry of a package
# new to Debian to close its "intent to package" bug in Debian's tracker; this
# package is built here, not uploaded to Debian, so there is no such bug.
lintian --fail-on error,warning --tag-display-limit 0 \
    --suppress-tags initial-upload-closes-no-bugs "$deb" >"$work/lintian" 2>&1 || {
    cat "$work/lintian"
    fail "lintian finds fault with the package"
}
cat "$work/lintian"
echo "PASS"
