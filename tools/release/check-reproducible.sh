#!/usr/bin/env bash
# Checks that the release files are reproducible: two fresh clones of the last commit, in two
# folders of different names and depths, each run make-release.sh with no compiler cache and a
# different umask, and every file in their dist/ folders must be the same byte for byte. The first
# uses the Windows libraries in the shared cache (~/.cache/quenby-windows-deps, whatever filled it),
# the second builds them again into an empty cache of its own. Where a file differs, diffoscope
# (Debian package diffoscope-minimal, installed here when missing) shows how.
#
#   tools/release/check-reproducible.sh [--jobs N] [--keep]
#
# Takes two full release builds (Linux and the Windows cross build each), so it is not part of
# ./test.sh, whose packaging suite rebuilds only the Debian package. --keep leaves the clones and
# the diffoscope reports in the temporary folder it names. Exit status 0 when every file matches.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
keep=0
while (($# > 0)); do
    case $1 in
    --jobs)
        jobs=$2
        shift
        ;;
    --keep) keep=1 ;;
    *)
        echo "check-reproducible.sh: unknown argument $1" >&2
        exit 2
        ;;
    esac
    shift
done

started=$SECONDS
say() { printf '[reproducible %4ds] %s\n' $((SECONDS - started)) "$*"; }

if ! command -v diffoscope > /dev/null; then
    as_root=()
    [[ $(id -u) == 0 ]] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends diffoscope-minimal > /dev/null 2>&1 ||
        echo "check-reproducible.sh: diffoscope could not be installed; differences are only named" >&2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-reproducible.XXXXXX")
if ((keep)); then
    echo "working in $scratch (kept)"
else
    trap 'rm -rf "$scratch"' EXIT
fi

clones=("$scratch/a/quenby" "$scratch/second-builder/somewhere/deeper/quenby-copy")
masks=(022 002)
deps_caches=("${QUENBY_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quenby-windows-deps}" "$scratch/empty-deps-cache")
for index in 0 1; do
    clone=${clones[$index]}
    mkdir -p "$(dirname "$clone")"
    git clone -q "$repo" "$clone"
    say "building the release in $clone (umask ${masks[$index]}, no compiler cache, Windows libraries from ${deps_caches[$index]})"
    (
        umask "${masks[$index]}"
        QUENBY_WINDOWS_DEPS_CACHE=${deps_caches[$index]} CCACHE_DISABLE=1 "$clone/tools/release/make-release.sh" --jobs "$jobs" --work "$clone/work" "$clone/dist"
    ) > "$scratch/release-$index.log" 2>&1 || { tail -n 40 "$scratch/release-$index.log" >&2; exit 1; }
done

differing=0
first=${clones[0]}/dist second=${clones[1]}/dist
for file in $(cd "$first" && ls); do
    if cmp -s "$first/$file" "$second/$file"; then
        say "same: $file ($(sha256sum < "$first/$file" | cut -c1-16)...)"
    else
        differing=$((differing + 1))
        say "DIFFERS: $file"
        if command -v diffoscope > /dev/null; then
            diffoscope --text "$scratch/diffoscope-$file.txt" "$first/$file" "$second/$file" > /dev/null 2>&1 || true
            head -n 60 "$scratch/diffoscope-$file.txt"
        fi
    fi
done
[[ $(cd "$first" && ls) == "$(cd "$second" && ls)" ]] || { say "the two dist folders hold different files"; differing=$((differing + 1)); }
((differing == 0)) || { echo "check-reproducible.sh: $differing release files differ" >&2; exit 1; }
say "every release file is the same byte for byte in both builds"
