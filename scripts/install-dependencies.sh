#!/usr/bin/env bash
# Installs the Debian packages Quenby needs (the Debian package is made with dpkg-dev). `--tests`
# adds what the test suites use (a real host, LV2 tools, a virtual display, Debian's package
# checkers). Runs apt-get through sudo when not already root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libpng-dev libjpeg-dev zlib1g-dev
    fonts-dejavu-core
    python3 dpkg-dev
)

if [[ "${1:-}" == "--tests" ]]; then
    packages+=(libgtest-dev libbenchmark-dev ardour lilv-utils lv2-dev sordi xvfb xauth xdotool python3
        binutils-mingw-w64-x86-64 cpp icoutils
        clang libclang-rt-14-dev
        lintian desktop-file-utils appstream man-db)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

as_root=()
if [[ "$(id -u)" != 0 ]]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
