#!/usr/bin/env bash
# The Windows libpng and libjpeg that the cross build linked are the same byte for byte when built
# again from nothing: into an empty cache of another name, from another temporary folder, with
# another umask and SOURCE_DATE_EPOCH (as a release build sets it), and with the clock 400 days
# on (faketime), so that neither the day, the cache nor the build's surroundings reach the
# release files. Only the folder's own path, which its text files (.pc files, libpng-config) name,
# may differ.
#
#   deps_are_reproducible.sh WINDOWS_BUILD_DIR
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
windows_build=$1
used=$(sed -n 's/^deps=//p' "$windows_build/windows-artefacts.txt")
[[ -f $used/.complete ]] || fail "the cross build names no complete libraries folder ($used)"
command -v faketime > /dev/null || fail "no faketime (Debian package faketime)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-deps-again.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/some/deeper/tmp"
(
    umask 002
    export TMPDIR=$scratch/some/deeper/tmp SOURCE_DATE_EPOCH=946684800
    export QUENBY_WINDOWS_DEPS_BUILD_WRAPPER="faketime -f +400d"
    "$here/../../tools/windows/build-deps.sh" --jobs 2 --cache "$scratch/empty-cache" > "$scratch/folder"
) 2> "$scratch/build.log" || { cat "$scratch/build.log" >&2; fail "the libraries could not be built again"; }
again=$(cat "$scratch/folder")
[[ $again == "$scratch/empty-cache/"* ]] || fail "the second build did not build into the empty cache: $again"
echo "built again: $(tail -n 2 "$scratch/build.log" | head -n 1)"

files=$(cd "$used" && find . -type f ! -name .complete | LC_ALL=C sort)
[[ $files == "$(cd "$again" && find . -type f ! -name .complete | LC_ALL=C sort)" ]] ||
    fail "the two builds installed different files"
differing=0
while read -r file; do
    if ! cmp -s <(sed "s|$used|FOLDER|g" "$used/$file") <(sed "s|$again|FOLDER|g" "$again/$file"); then
        echo "DIFFERS: $file" >&2
        differing=$((differing + 1))
    fi
done <<< "$files"
((differing == 0)) || fail "$differing of $(wc -l <<< "$files") files differ from the ones the cross build used"
stamp=$(grep -ao 'libjpeg-turbo version [^)]*)' "$used/lib/libjpeg.a" | head -n 1)
echo "all $(wc -l <<< "$files") files the same, libjpeg.a and libpng16.a byte for byte; $stamp"
echo "passed"
