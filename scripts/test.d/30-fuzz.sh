#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for a bounded time on the seed corpus;
# a crash, a sanitizer report or a mismatch with the reference formatter fails the run.
# TARNWELL_FUZZ_SECONDS sets the time (60 by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

seconds="${TARNWELL_FUZZ_SECONDS:-60}"
# Debug keeps the core's assertions; fuzz/CMakeLists.txt sets the optimisation. Fortified libc
# calls would stop an overflow before AddressSanitizer could say where it is.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DTARNWELL_BUILD_FUZZER=ON -DTARNWELL_BUILD_UI=OFF -DTARNWELL_BUILD_TESTS=OFF \
    -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_HARDENING=OFF
cmake --build build-fuzz -j2 --target format_fuzzer

# New inputs go to the working corpus in the build folder; the seeds stay as they are.
mkdir -p build-fuzz/corpus build-fuzz/crashes
log=build-fuzz/fuzz.log
status=0
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    build-fuzz/format_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/crashes/ build-fuzz/corpus fuzz/corpus >"$log" 2>&1 || status=$?
if ((status != 0)); then
    tail -n 60 "$log"
    echo "fuzzing failed (status $status); the input is in build-fuzz/crashes/" >&2
    exit 1
fi
grep -E '^(Done|stat::)' "$log"
echo "fuzzing: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions, no mismatch"
