#!/usr/bin/env bash
# Everything from a fresh machine to a test run: installs what the build and the tests need,
# builds the plug-in, its tools and its tests, and runs every suite with CTest.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-dependencies.sh --tests

# Let a clone in another folder reuse the compiler cache, and cache the files that stamp the time.
export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros

build=build-tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENBY_BUILD_TESTS=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
