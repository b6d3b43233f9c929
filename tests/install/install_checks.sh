# SPDX-License-Identifier: GPL-3.0-or-later
# What an install must hold, shared by check_install.sh and check_package.sh.

DESKTOP_ID=org.sorvane.Sorvane.desktop
ICON_SIZES="16 32 48 64 128 256"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expected_files "PROGRAM...": the files, relative to the prefix.
expected_files() {
    for program in $1; do
        echo "bin/$program"
    done
    echo "share/applications/$DESKTOP_ID"
    for size in $ICON_SIZES; do
        echo "share/icons/hicolor/${size}x$size/apps/sorvane.png"
    done
    echo "share/icons/hicolor/scalable/apps/sorvane.svg"
    echo "share/sorvane/sorvane.chm"
    echo "share/doc/sorvane/README.md"
    echo "share/doc/sorvane/copyright"
    echo "share/doc/sorvane/changelog.Debian.gz"
    for program in $1; do
        echo "share/man/man1/$program.1.gz"
    done
}

# png_size FILE: "WIDTHxHEIGHT" from the PNG header.
png_size() {
    # The eight header bytes as words, on purpose.
    # shellcheck disable=SC2046
    set -- $(od -An -tu1 -j16 -N8 "$1")
    [ $# -eq 8 ] || return 1
    echo "$(($1 << 24 | $2 << 16 | $3 << 8 | $4))x$(($5 << 24 | $6 << 16 | $7 << 8 | $8))"
}

# check_icon_sizes HICOLOR_DIR: each size folder holds a PNG of that size.
check_icon_sizes() {
    for size in $ICON_SIZES; do
        icon="$1/${size}x$size/apps/sorvane.png"
        actual=$(png_size "$icon") || fail "not a PNG: $icon"
        [ "$actual" = "${size}x$size" ] || fail "$icon is $actual"
    done
}
