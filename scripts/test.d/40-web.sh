#!/usr/bin/env bash
# Builds the page with emscripten (build-web/site) and runs its tests: the WebAssembly module
# against the command line, and the page in headless chromium (ctest label "web"; without the
# web build the main test run skips them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
bash scripts/build-web.sh
ctest --test-dir build -L web --output-on-failure
