# Sourced by the set-up scripts: installs the Debian packages that are not there yet.
quorvix_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

QUORVIX_BUILD_PACKAGES=(build-essential cmake ninja-build qt6-base-dev libgl-dev
    fonts-dejavu-core libxcb1-dev libx11-dev pkgconf libtbb-dev libxkbcommon-dev)
QUORVIX_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang
    libclang-rt-14-dev xvfb openbox xdotool xclip imagemagick x11-utils
    lintian desktop-file-utils appstream dpkg-dev file man-db binutils gzip librsvg2-bin
    python3-xlib python3-pyatspi at-spi2-core dbus-daemon orca)
