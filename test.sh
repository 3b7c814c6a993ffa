#!/usr/bin/env bash
# Everything from a fresh machine to a test run: installs what the build and the tests need,
# builds the plug-in, its tools and its tests, runs the suites again under the sanitizers, runs
# every fuzz target for a bounded time, and finally runs every suite with CTest. The builds are
# the presets of CMakePresets.json.
#
#   ./test.sh            all of it (what CI runs)
#   ./test.sh --quick    the CTest suites only
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-dependencies.sh --tests

# Let a clone in another folder reuse the compiler cache, and cache the files that stamp the time
# and those built on a precompiled header.
export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime

cmake --preset tests
cmake --build --preset tests

if [[ "${1:-}" != "--quick" ]]; then
    scripts/sanitizer-tests.sh
    FUZZ_SECONDS="${FUZZ_SECONDS:-30}" scripts/fuzz.sh
fi

ctest --preset tests -j "$(nproc)"
