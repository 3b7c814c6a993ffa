#!/usr/bin/env bash
# Everything from a fresh machine to a test run: installs what the build and the tests need,
# builds the plug-in, its tools and its tests, runs the suites again under the sanitizers, runs
# every fuzz target for a bounded time, and finally runs every suite with CTest.
#
#   ./test.sh            all of it (what CI runs)
#   ./test.sh --quick    the CTest suites only
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-dependencies.sh --tests

# Let a clone in another folder reuse the compiler cache. The file that stamps the time is cached
# too: it is stamped with the last commit's time (cmake/Reproducible.cmake), which ccache hashes.
export CCACHE_BASEDIR="$PWD"

build=build-tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENBY_BUILD_TESTS=ON
cmake --build "$build"

if [[ "${1:-}" != "--quick" ]]; then
    scripts/sanitizer-tests.sh
    FUZZ_SECONDS="${FUZZ_SECONDS:-30}" scripts/fuzz.sh
fi

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
