#!/usr/bin/env bash
# From a clean clone to the documentation's measured figures (docs/figures) and sound examples
# (docs/sounds): installs the Debian packages they need, builds quenby-render and runs the
# plotting tool on it. The same sources give the same files byte for byte.
#
#   tools/plots/make-docs.sh [--jobs N]       # quenby-render from the release preset
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=()
build=build-release
while (($#)); do
    case "$1" in
        --jobs) jobs=(-j "$2"); shift 2 ;;
        *) echo "usage: $0 [--jobs N]" >&2; exit 2 ;;
    esac
done

scripts/install-dependencies.sh --docs

# Let a clone in another folder reuse the compiler cache, and cache the files that stamp the time.
export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime
cmake --preset release
cmake --build --preset release --target quenby-render "${jobs[@]}"

# Debian's Python, which holds Debian's numpy and matplotlib (another python3 may come first on PATH).
/usr/bin/python3 tools/plots/make_docs.py --render "$build/tools/render/quenby-render" --docs docs
