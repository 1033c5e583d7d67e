#!/usr/bin/env bash
# Configures and builds the project in ./build: the preset "release" of CMakePresets.json.
# Arguments go to the configure step (run.sh builds without the tests: -DTARNWELL_BUILD_TESTS=OFF).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release "$@"
cmake --build --preset release
