#!/usr/bin/env bash
# Builds the page in ./build-web/site (static files, ready to publish) with Debian's emscripten.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# Debian's emcc runs its JavaScript tools under node with the modules Debian packs for them
# (acorn and the like); a node from elsewhere looks for them only where NODE_PATH says.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-web -j2
