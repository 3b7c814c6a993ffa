#!/usr/bin/env bash
# Builds every release file of the last commit into dist/:
#
#   quenby_<version>_amd64.deb                   the Debian package
#   Quenby-<version>-windows-x64-setup.exe       the Windows installer
#   Quenby-<version>-windows-x64.zip             the Windows zip, to copy by hand
#   quenby-<version>.tar.gz                      the source
#   SHA256SUMS                                   their checksums
#
#   tools/release/make-release.sh [--jobs N] [--work DIR] [DIST_DIR]
#
# The source tarball is made with git archive, and the binaries are built from that very tarball,
# unpacked in a folder of its own (under --work DIR, default a temporary folder, removed at the
# end), so what ships is exactly the commit: uncommitted changes are left out, with a warning.
# Every file is reproducible: the same commit gives the same bytes wherever it is built
# (tools/release/check-reproducible.sh checks it). Installs the Debian packages it needs through
# scripts/install-dependencies.sh and tools/windows/build-windows.sh.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
dist=
work=

while (($# > 0)); do
    case $1 in
    --jobs)
        jobs=$2
        shift
        ;;
    --work)
        work=$2
        shift
        ;;
    -*)
        echo "make-release.sh: unknown option $1" >&2
        exit 2
        ;;
    *) dist=$1 ;;
    esac
    shift
done
dist=$(realpath -m "${dist:-$repo/dist}")

started=$SECONDS
say() { printf '[release %4ds] %s\n' $((SECONDS - started)) "$*"; }
fail() {
    echo "make-release.sh: $*" >&2
    exit 1
}

git -C "$repo" rev-parse --verify -q HEAD > /dev/null || fail "$repo is not a git checkout with a commit"
if [[ -n $(git -C "$repo" status --porcelain --untracked-files=no) ]]; then
    echo "make-release.sh: warning: uncommitted changes are not in the release, which is of $(git -C "$repo" log -1 --format=%h)" >&2
fi

"$repo/scripts/install-dependencies.sh"

if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/quenby-release.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
work=$(realpath -m "$work")
mkdir -p "$work"

# The source, as git records it. Its time stamps are the commit's; gzip records no name or time.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct)
version=$(sed -n 's/^project *(Quenby VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[[ -n $version ]] || fail "no version in $repo/CMakeLists.txt"
tarball=quenby-$version.tar.gz
say "source $tarball of $(git -C "$repo" log -1 --format='%h, %ci')"
git -C "$repo" archive --format=tar --prefix="quenby-$version/" HEAD | gzip -9n > "$work/$tarball"
rm -rf "$work/src"
mkdir -p "$work/src"
tar -xzf "$work/$tarball" -C "$work/src"
source=$work/src/quenby-$version

say "Linux build"
cmake -S "$source" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENBY_BUILD_TESTS=OFF \
    > "$work/linux-configure.log" || { cat "$work/linux-configure.log" >&2; fail "configuring the Linux build failed"; }
cmake --build "$work/linux" -j "$jobs" --target quenby_deb > "$work/linux-build.log" ||
    { tail -n 40 "$work/linux-build.log" >&2; fail "the Linux build failed"; }

say "Windows cross build"
"$source/tools/windows/build-windows.sh" --jobs "$jobs" "$work/windows" > "$work/windows-build.log" ||
    { tail -n 40 "$work/windows-build.log" >&2; fail "the Windows build failed"; }

mkdir -p "$dist"
files=("$tarball")
cp "$work/$tarball" "$dist/"
for built in "$work"/linux/*.deb "$work/windows/Quenby-$version-windows-x64.zip" \
    "$work/windows/Quenby-$version-windows-x64-setup.exe"; do
    [[ -f $built ]] || fail "the build made no $(basename "$built")"
    cp "$built" "$dist/"
    files+=("$(basename "$built")")
done
mapfile -t files < <(printf '%s\n' "${files[@]}" | LC_ALL=C sort)
(cd "$dist" && sha256sum "${files[@]}" > SHA256SUMS)
say "release files in $dist:"
(cd "$dist" && ls -l "${files[@]}" SHA256SUMS && cat SHA256SUMS)
