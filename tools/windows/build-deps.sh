#!/usr/bin/env bash
# Builds the Windows libpng and libjpeg that JUCE needs and Debian does not package for Windows,
# from Debian's own source packages (so with Debian's patches), as static libraries, and prints
# the folder that holds them (lib/, include/, and share/licences/ with the libraries' licence
# texts from the very sources built).
#
#   tools/windows/build-deps.sh [--jobs N] [--cache DIR]
#
# The result is kept in DIR (default $QUENBY_WINDOWS_DEPS_CACHE, else ~/.cache/quenby-windows-deps)
# and reused, in a folder named after the two source versions, the compiler and this script's own
# hash: a changed recipe never reuses an older build. The libraries are the same byte for byte
# wherever and whenever they are built: libjpeg-turbo writes a build stamp into the library (its
# BUILD string, which it otherwise takes from the day of the build), and each library is built with
# SOURCE_DATE_EPOCH set to its Debian changelog's date, which also gives that stamp; so the stamp
# follows from the version alone, as in Debian's own packages of these libraries.
#
# Only progress goes to standard error; standard output is the folder alone. Exit status: 0 built
# or found; 77 no Debian source packages can be reached (no archive, no root); anything else a
# failed build.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../../cmake/toolchains/windows-x64-mingw.cmake
mingw=x86_64-w64-mingw32
cache=${QUENBY_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quenby-windows-deps}
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
while (($# > 0)); do
    case $1 in
    --jobs)
        jobs=$2
        shift
        ;;
    --cache)
        cache=$2
        shift
        ;;
    *)
        echo "build-deps.sh: unknown argument $1" >&2
        exit 2
        ;;
    esac
    shift
done
cache=$(realpath -m "$cache")

started=$SECONDS
say() { printf '[windows deps %3ds] %s\n' $((SECONDS - started)) "$*" >&2; }
cannot_install() {
    echo "build-deps.sh: $* - the Windows libraries cannot be built here" >&2
    exit 77
}

as_root=()
[[ $(id -u) == 0 ]] || as_root=(sudo)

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
    "${as_root[@]}" apt-get update -qq > /dev/null 2>&1 || cannot_install "apt-get update failed"
    has_deb_src || cannot_install "no Debian source packages reachable"
}

# Every version the archive lists, newest first. A listed version is not always fetchable (a
# mirror's index can be ahead of its pool), so the newest one that downloads is used.
source_versions() {
    apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -Vr | uniq
}

recipe=$(sha256sum < "$0" | cut -c1-12)
deps_folder() { # PNG_VERSION JPEG_VERSION
    local key="png-$1_jpeg-$2_gcc-$($mingw-gcc-posix -dumpfullversion)_recipe-$recipe"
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

# The date of the newest entry in the Debian changelog of the source tree in $1, in seconds.
changelog_date() { (cd "$1" && dpkg-parsechangelog -S Timestamp); }

command -v $mingw-gcc-posix > /dev/null || cannot_install "$mingw-gcc-posix is missing"
ensure_deb_src
mapfile -t png_versions < <(source_versions libpng1.6)
mapfile -t jpeg_versions < <(source_versions libjpeg-turbo)
for png_version in "${png_versions[@]}"; do
    for jpeg_version in "${jpeg_versions[@]}"; do
        folder=$(deps_folder "$png_version" "$jpeg_version")
        if [[ -f $folder/.complete ]]; then
            say "libpng $png_version and libjpeg-turbo $jpeg_version from the cache $folder"
            echo "$folder"
            exit 0
        fi
    done
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quenby-windows-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
staging=$work/prefix
chmod 755 "$work" # apt-get source downloads as the _apt user where it can
cd "$work"
png_version=$(fetch_source libpng1.6) || cannot_install "apt-get source libpng1.6 failed"
jpeg_version=$(fetch_source libjpeg-turbo) || cannot_install "apt-get source libjpeg-turbo failed"
png_source=$(echo "$work"/libpng1.6-*/)
jpeg_source=$(echo "$work"/libjpeg-turbo-*/)
deps=$(deps_folder "$png_version" "$jpeg_version")
png_date=$(changelog_date "$png_source")
jpeg_date=$(changelog_date "$jpeg_source")
jpeg_stamp=$(date -u -d "@$jpeg_date" +%Y%m%d)
say "building libpng $png_version and libjpeg-turbo $jpeg_version (build $jpeg_stamp) for Windows in $work"

common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUENBY_WINDOWS_DEPS="$staging"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" -Wno-dev)
export CCACHE_DISABLE=1
# A command that the builds run under, for the test that builds the libraries as if on another
# day (faketime) to show that the day leaves no trace.
read -r -a wrapper <<< "${QUENBY_WINDOWS_DEPS_BUILD_WRAPPER:-}"
(
    export SOURCE_DATE_EPOCH=$png_date
    "${wrapper[@]}" cmake -S "$png_source" -B "$work/png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    "${wrapper[@]}" cmake --build "$work/png" -j "$jobs" --target install
) > "$work/png.log" 2>&1 || { tail -n 30 "$work/png.log" >&2; exit 1; }
(
    export SOURCE_DATE_EPOCH=$jpeg_date
    "${wrapper[@]}" cmake -S "$jpeg_source" -B "$work/jpeg" "${common[@]}" -DBUILD="$jpeg_stamp" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    "${wrapper[@]}" cmake --build "$work/jpeg" -j "$jobs" --target install
) > "$work/jpeg.log" 2>&1 || { tail -n 30 "$work/jpeg.log" >&2; exit 1; }

# JUCE's JPEG loader defines JPEG_INTERNALS, so jpeglib.h also includes the private jpegint.h,
# which libjpeg-turbo does not install.
cp "$jpeg_source/jpegint.h" "$staging/include/"
# JUCE includes jpeglib.h inside a namespace and uses its `boolean`. jconfig.h skips the typedef
# once <windows.h> has defined __RPCNDR_H__, and <windows.h> is already in. The type is the same
# as rpcndr.h's, so it is declared unconditionally.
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
    [[ -f $staging/lib/pkgconfig/$pc ]] || { echo "no $pc was installed" >&2; exit 1; }
done

# The licences the binaries that link these libraries must ship, from the sources built.
licences=$staging/share/licences
mkdir -p "$licences/libpng" "$licences/libjpeg-turbo"
cp "$png_source/LICENSE" "$licences/libpng/"
cp "$jpeg_source/LICENSE.md" "$jpeg_source/README.ijg" "$licences/libjpeg-turbo/"
printf 'libpng %s\nlibjpeg-turbo %s\n' "$png_version" "$jpeg_version" > "$licences/versions"

mkdir -p "$cache"
rm -rf "$deps"
mv "$staging" "$deps"
# The .pc files and CMake's package files name the staging folder.
grep -rlIF "$staging" "$deps" | xargs -r sed -i "s|$staging|$deps|g"
touch "$deps/.complete"
say "built into $deps"
echo "$deps"
