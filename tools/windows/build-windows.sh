#!/usr/bin/env bash
# Cross-builds Quenby for 64-bit Windows on Debian: the VST3, the Standalone app, our VST3 test host
# (tools/windows/host), the zip that ships the two bundles and the installer (NSIS) that installs
# them.
#
#   tools/windows/build-windows.sh [--for-tests] [--jobs N] [BUILD_DIR]
#
# BUILD_DIR defaults to build-win in the repository. The script installs the Debian packages it
# needs (through sudo when not root), and builds the Windows libpng and libjpeg that JUCE needs and
# Debian does not package for Windows from Debian's own source packages, once per version: they
# are kept in ~/.cache/quenby-windows-deps. --for-tests also installs what the tests use (Wine,
# Xvfb, xdotool, ImageMagick) and prepares their Wine prefix, BUILD_DIR/wine-prefix. The build is
# the windows preset of CMakePresets.json.
#
# Exit status: 0 built; 77 the cross toolchain could not be installed (no Debian archive, no root);
# anything else a failed build.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$repo/cmake/toolchains/windows-x64-mingw.cmake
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
    packages+=(wine wine64 xvfb xauth xdotool imagemagick)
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
# deb-src entries for the archive the machine already uses, so that apt-get source works.
has_deb_src() {
    local versions
    versions=$(apt-cache showsrc libpng1.6 2> /dev/null | grep '^Version:') && [[ -n $versions ]]
}

ensure_deb_src() {
    has_deb_src && return 0
    local list=/etc/apt/sources.list.d/quenby-deb-src.sources
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee "$list" > /dev/null
    elif [[ -f /etc/apt/sources.list ]]; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${as_root[@]}" tee "${list%.sources}.list" > /dev/null
    fi
    apt_updated=0
    apt_update || cannot_install "apt-get update failed"
    has_deb_src || cannot_install "no Debian source packages reachable"
}

# Every version the archive lists, newest first. A listed version is not always fetchable (a
# mirror's index can be ahead of its pool), so the newest one that downloads is used.
source_versions() {
    apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -Vr | uniq
}

deps_folder() { # PNG_VERSION JPEG_VERSION
    local key="png-$1_jpeg-$2_gcc-$($mingw-gcc-posix -dumpfullversion)"
    echo "$cache/${key//[:~+]/_}"
}

fetch_source() { # PACKAGE: extracts the newest fetchable version into the current folder
    local version
    for version in $(source_versions "$1"); do
        if apt-get source -qq "$1=$version" > "source-$1.log" 2>&1; then
            echo "$version"
            return 0
        fi
    done
    cat "source-$1.log" >&2
    return 1
}

ensure_deb_src
mapfile -t png_versions < <(source_versions libpng1.6)
mapfile -t jpeg_versions < <(source_versions libjpeg-turbo)
deps=
for png_version in "${png_versions[@]}"; do
    for jpeg_version in "${jpeg_versions[@]}"; do
        folder=$(deps_folder "$png_version" "$jpeg_version")
        if [[ -z $deps && -f $folder/.complete ]]; then
            deps=$folder
        fi
    done
done

build_deps() {
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/quenby-windows-deps.XXXXXX")
    local staging=$work/prefix
    chmod 755 "$work" # apt-get source downloads as the _apt user where it can
    cd "$work"
    png_version=$(fetch_source libpng1.6) || cannot_install "apt-get source libpng1.6 failed"
    jpeg_version=$(fetch_source libjpeg-turbo) || cannot_install "apt-get source libjpeg-turbo failed"
    cd - > /dev/null
    deps=$(deps_folder "$png_version" "$jpeg_version")
    say "building libpng $png_version and libjpeg-turbo $jpeg_version for Windows in $work"

    local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUENBY_WINDOWS_DEPS="$staging"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" -Wno-dev)
    cmake -S "$work"/libpng1.6-*/ -B "$work/png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF > "$work/png.log"
    cmake --build "$work/png" -j "$jobs" --target install >> "$work/png.log"
    cmake -S "$work"/libjpeg-turbo-*/ -B "$work/jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF > "$work/jpeg.log"
    cmake --build "$work/jpeg" -j "$jobs" --target install >> "$work/jpeg.log"

    # JUCE's JPEG loader defines JPEG_INTERNALS, so jpeglib.h also includes the private jpegint.h,
    # which libjpeg-turbo does not install.
    cp "$work"/libjpeg-turbo-*/jpegint.h "$staging/include/"
    # JUCE includes jpeglib.h inside a namespace and uses its `boolean`. jconfig.h skips the typedef
    # once <windows.h> has defined __RPCNDR_H__, and <windows.h> is already in. The type is the
    # same as rpcndr.h's, so it is declared unconditionally.
    python3 - "$staging/include/jconfig.h" << 'EOF'
import re, sys
path = sys.argv[1]
text = open(path).read()
fixed = re.sub(r"#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)[^\n]*\n#endif[^\n]*",
               r"\1", text)
if fixed == text:
    sys.exit("jconfig.h: no guarded boolean typedef found")
open(path, "w").write(fixed)
EOF
    for pc in libpng.pc libjpeg.pc; do
        [[ -f $staging/lib/pkgconfig/$pc ]] || { echo "no $pc was installed" >&2; return 1; }
    done
    mkdir -p "$cache"
    rm -rf "$deps"
    mv "$staging" "$deps"
    # The .pc files name the staging folder.
    sed -i "s|$staging|$deps|g" "$deps"/lib/pkgconfig/*.pc
    touch "$deps/.complete"
    rm -rf "$work"
}

if [[ -n $deps ]]; then
    say "Windows libpng and libjpeg from the cache $deps"
else
    build_deps
fi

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
