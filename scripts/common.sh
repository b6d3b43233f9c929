# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./run and ./test: install what is missing, then configure and build.

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-translations-l10n libgl-dev fonts-wqy-microhei libchm-dev fp-utils
    xvfb xauth
    dpkg-dev desktop-file-utils help2man lintian
    clang libclang-rt-14-dev
    qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
    chromium chromium-driver python3-selenium
    ser2net
    liblo-dev liblo-tools
)

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The plain build that ./test runs and ./run starts, so a newcomer waits for
# one build only.
PLAIN_BUILD="$ROOT/build-test-plain"

# configure DIR [extra cmake arguments...]
configure() {
    local dir=$1
    shift
    # Line tables are all the debug information a sanitizer report or a
    # backtrace needs, and they build a good deal faster than full -g.
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DSORVANE_WERROR=ON "$@" >/dev/null
}

# build DIR [extra cmake arguments...]: everything, tests included
build() {
    configure "$@"
    cmake --build "$1" --parallel "$(nproc)"
}
