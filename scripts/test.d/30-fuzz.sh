#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in ./build-fuzz (the preset "fuzz" of
# CMakePresets.json) and runs each for a bounded time on the seed corpus: format_fuzzer (the
# formatter against its reference, and its text read back) and reverse_fuzzer (any text to
# the decoder behind -r). A crash, a sanitizer report or a mismatch fails the run.
# TARNWELL_FUZZ_SECONDS sets the time per target (60 by default); fuzz/run_fuzzer.sh runs one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
cmake --preset fuzz
cmake --build --preset fuzz -j2
ctest --preset fuzz
