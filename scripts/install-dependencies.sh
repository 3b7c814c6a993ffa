#!/usr/bin/env bash
# Installs the Debian packages Quenby needs (the Debian package is made with dpkg-dev). `--tests`
# adds what the test suites use (a real host, LV2 tools, a virtual display, Debian's package
# checkers, the plotting tool's Python packages, Emscripten, Chromium and the browser tests' Node
# packages); `--web` what scripts/build-web.sh builds the browser page with;
# `--docs` what tools/plots/make-docs.sh needs to draw the figures and encode the sound examples;
# `--bench` what the benchmarks build with and measure against (other makers' chorus plug-ins
# among them) and what draws their chart.
# Runs apt-get through sudo when not already root.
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

web_packages=(emscripten node-acorn)

# Emscripten and the browser tests need Node.js and npm; a machine may have its own already.
command -v node > /dev/null || web_packages+=(nodejs)
command -v npm > /dev/null || web_packages+=(npm)

node_packages=false
for option in "$@"; do
    case "$option" in
        --tests)
            packages+=(libgtest-dev libbenchmark-dev ardour lilv-utils lv2-dev sordi xvfb xauth xdotool imagemagick python3
                binutils-mingw-w64-x86-64 cpp icoutils
                clang libclang-rt-14-dev clang-format-14
                lintian desktop-file-utils appstream man-db
                python3-numpy python3-matplotlib
                "${web_packages[@]}" chromium)
            node_packages=true ;;
        --web)
            packages+=("${web_packages[@]}") ;;
        --docs)
            packages+=(python3 python3-numpy python3-matplotlib vorbis-tools) ;;
        --bench)
            packages+=(libbenchmark-dev libstk-dev ladspa-sdk liblilv-dev lv2-dev
                tap-plugins caps swh-plugins calf-plugins guitarix-lv2
                xvfb xauth python3 python3-matplotlib) ;;
        *)
            echo "usage: $0 [--tests] [--web] [--docs] [--bench]" >&2
            exit 2 ;;
    esac
done

# The browser tests' Node packages, exactly as locked; puppeteer-core drives the Debian Chromium
# and downloads no browser of its own.
install_node_packages() {
    if [[ "$node_packages" != true ]]; then
        return
    fi

    local folder
    folder="$(dirname "$0")/../tests/web"

    if [[ ! -f "$folder/node_modules/.package-lock.json" ||
          "$folder/package-lock.json" -nt "$folder/node_modules/.package-lock.json" ]]; then
        echo "Installing the browser tests' Node packages"
        (cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    fi
}

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    install_node_packages
    exit 0
fi

as_root=()
if [[ "$(id -u)" != 0 ]]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_node_packages
