#!/usr/bin/env bash
# Builds the whole test suite again with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-asan and runs it: any report of either fails the run. The preset "asan" of
# CMakePresets.json holds the flags and the sanitizers' options.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j"$(nproc)"
