#!/usr/bin/env bash
# Builds the page "Try it in your browser" into build-web/site (or the folder given): the chorus
# engine compiled to WebAssembly with Debian's Emscripten, and the page's static files. Serve it
# with any web server, for one: cd build-web/site && python3 -m http.server --bind 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh --web

build="${1:-build-web}"

# Debian's Emscripten runs its JavaScript optimiser with the machine's node, which finds Debian's
# acorn only on Debian's module path.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

emcmake cmake -S web -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev > /dev/null
cmake --build "$build"
echo "The page is in $build/site: cd $build/site && python3 -m http.server --bind 127.0.0.1, then open http://127.0.0.1:8000/"
