#!/usr/bin/env bash
# Cross-builds Quenby for 64-bit Windows on Debian: the VST3, the Standalone app, our VST3 test host
# (tools/windows/host), the zip that ships the two bundles and the installer (NSIS) that installs
# them.
#
#   tools/windows/build-windows.sh [--for-tests] [--jobs N] [BUILD_DIR]
#
# BUILD_DIR defaults to build-win in the repository. The script installs the Debian packages it
# needs (through sudo when not root), and has tools/windows/build-deps.sh build the Windows libpng
# and libjpeg that JUCE needs and Debian does not package for Windows from Debian's own source
# packages, once per version and recipe: they are kept in ~/.cache/quenby-windows-deps. --for-tests
# also installs what the tests use (Wine, Xvfb, xdotool, ImageMagick, faketime) and prepares their
# Wine prefix, BUILD_DIR/wine-prefix. The build is the windows preset of CMakePresets.json.
#
# Exit status: 0 built; 77 the cross toolchain could not be installed (no Debian archive, no root);
# anything else a failed build.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
mingw=x86_64-w64-mingw32
cache=${QUENBY_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quenby-windows-deps}
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
for_tests=0
build=

while (($# > 0)); do
    case $1 in
    --for-tests) for_tests=1 ;;
    --jobs)
        jobs=$2
        shift
        ;;
    -*)
        echo "build-windows.sh: unknown option $1" >&2
        exit 2
        ;;
    *) build=$1 ;;
    esac
    shift
done
build=$(realpath -m "${build:-$repo/build-win}")

started=$SECONDS
say() { printf '[windows %3ds] %s\n' $((SECONDS - started)) "$*"; }
cannot_install() {
    echo "build-windows.sh: $* - the Windows cross toolchain cannot be installed here" >&2
    exit 77
}

# -- Debian packages ------------------------------------------------------------------------------
packages=(cmake ninja-build pkg-config ccache python3 dpkg-dev juce-modules-source
    mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev icoutils nsis)
if ((for_tests)); then
    packages+=(wine wine64 xvfb xauth xdotool imagemagick faketime)
fi

as_root=()
if [[ $(id -u) != 0 ]]; then
    as_root=(sudo)
fi
apt_updated=0
apt_update() {
    ((apt_updated)) && return 0
    "${as_root[@]}" apt-get update -qq && apt_updated=1
}

missing=()
for package in "${packages[@]}"; do
    [[ $(dpkg-query -W -f='${Status}' "$package" 2> /dev/null) == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    say "installing ${missing[*]}"
    if ! { apt_update && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
        --no-install-recommends "${missing[@]}"; } > "${TMPDIR:-/tmp}/quenby-windows-apt.log" 2>&1; then
        tail -n 20 "${TMPDIR:-/tmp}/quenby-windows-apt.log" >&2 || true
        echo "build-windows.sh: apt-get could not install ${missing[*]}; going on with what is there" >&2
    fi
fi
# Only a missing cross toolchain skips; a missing test tool fails the test that needs it.
for tool in $mingw-gcc-posix $mingw-g++-posix $mingw-windres cmake ninja pkg-config; do
    command -v "$tool" > /dev/null || cannot_install "$tool is missing"
done
[[ -f /usr/$mingw/lib/libz.a ]] || cannot_install "the Windows zlib (libz-mingw-w64-dev) is missing"

# The Wine prefix takes a while to create; it is made while the compilers run.
wine_pid=
if ((for_tests)); then
    export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        mkdir -p "$build"
        say "creating the Wine prefix $WINEPREFIX"
        (wineboot --init < /dev/null > "$build/wineboot.log" 2>&1 && wineserver -w) &
        wine_pid=$!
    fi
fi

# -- libpng and libjpeg for Windows, from Debian's source packages --------------------------------
deps=$("$repo/tools/windows/build-deps.sh" --jobs "$jobs" --cache "$cache") || exit $?

# -- Quenby for Windows ---------------------------------------------------------------------------
juce_dir=$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")
say "configuring $build"
mkdir -p "$build"
(cd "$repo" && cmake --preset windows -B "$build" -DQUENBY_WINDOWS_DEPS="$deps" -DJUCE_DIR="$juce_dir") \
    > "$build/configure.log" || { cat "$build/configure.log" >&2; exit 1; }

say "building with $jobs jobs"
# Paths inside the repository reach ccache relative to the build folder, so that a fresh clone
# elsewhere (as CI makes for every run) still finds the objects of the last one.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$repo}
# juce_core reads __DATE__ and __TIME__ for Time::getCompilationDate, which nothing of ours calls;
# without this ccache never caches that file, the longest compile of all. Its date is the source
# date, given on its command line (cmake/Reproducible.cmake), which ccache does hash.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-time_macros}
cmake --build "$build" -j "$jobs" --target Quenby_VST3 Quenby_Standalone quenby-vst3-host Quenby_WindowsZip \
    Quenby_WindowsInstaller
say "built; see $build/windows-artefacts.txt"

if [[ -n $wine_pid ]]; then
    wait "$wine_pid" || { cat "$build/wineboot.log" >&2; echo "wineboot failed" >&2; exit 1; }
    say "Wine prefix ready"
fi
