#!/usr/bin/env bash
# The Debian package is reproducible: a fresh clone of the same commit, in another folder, built
# in a build folder of another name, with no compiler cache and another umask, packs a .deb that
# is byte for byte the one this build made. On a difference, diffoscope (when installed) says
# where it is.
#
#   deb_is_reproducible.sh SOURCE_DIR PACKAGE.deb BUILD_SOURCE_DATE [JOBS]
#
# The build must be of the last commit: with uncommitted changes, or a build configured at an
# earlier commit (BUILD_SOURCE_DATE, its source date, is not the last commit's time), the two
# builds are of different sources, and the test skips. tools/release/check-reproducible.sh checks every release file the
# same way, the Windows ones included.
set -euo pipefail

source_dir=$1 deb=$(realpath "$2") build_date=$3 jobs=${4:-$(($(nproc) < 4 ? $(nproc) : 4))}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
skip() {
    echo "SKIPPED: $*"
    exit 77
}

git -C "$source_dir" rev-parse --git-dir > /dev/null 2>&1 || skip "$source_dir is not a git checkout"
if [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no) ]]; then
    skip "$source_dir has uncommitted changes, so this build is not of the last commit"
fi
if [[ $(git -C "$source_dir" log -1 --format=%ct) != "$build_date" ]]; then
    skip "this build was configured at an earlier commit: configure it again (cmake) to check the last one"
fi
[[ -f $deb ]] || fail "no package at $deb"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
clone=$scratch/elsewhere/quenby-clone
git clone -q "$source_dir" "$clone"
echo "rebuilding $(git -C "$clone" log -1 --format='%h (%ci)') in $clone without a compiler cache"

started=$SECONDS
(
    umask 002
    export CCACHE_DISABLE=1
    cmake -S "$clone" -B "$clone/out-deb" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENBY_BUILD_TESTS=OFF > "$scratch/configure.log"
    cmake --build "$clone/out-deb" -j "$jobs" --target quenby_deb > "$scratch/build.log"
) || { tail -n 30 "$scratch/configure.log" "$scratch/build.log" >&2; fail "the rebuild failed"; }
rebuilt=$(ls "$clone"/out-deb/*.deb)
echo "rebuilt in $((SECONDS - started)) s"

if ! cmp -s "$deb" "$rebuilt"; then
    if command -v diffoscope > /dev/null; then
        diffoscope --text "$scratch/diffoscope.txt" --max-report-size 200000 "$deb" "$rebuilt" > /dev/null 2>&1 || true
        head -c 20000 "$scratch/diffoscope.txt"
    fi
    fail "$(basename "$deb") differs from the rebuild in another folder ($(cmp "$deb" "$rebuilt" | head -n 1))"
fi
echo "$(basename "$deb") is byte for byte the same ($(sha256sum < "$deb" | cut -c1-16)...)"
