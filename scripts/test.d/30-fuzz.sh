#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on the seed corpus:
# format_fuzzer (the formatter against its reference, and its text read back) and
# reverse_fuzzer (any text to the decoder behind -r). A crash, a sanitizer report or a
# mismatch fails the run. TARNWELL_FUZZ_SECONDS sets the time per target (60 by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

seconds="${TARNWELL_FUZZ_SECONDS:-60}"
# Debug keeps the core's assertions; fuzz/CMakeLists.txt sets the optimisation. Fortified libc
# calls would stop an overflow before AddressSanitizer could say where it is.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DTARNWELL_BUILD_FUZZER=ON -DTARNWELL_BUILD_UI=OFF -DTARNWELL_BUILD_TESTS=OFF \
    -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_HARDENING=OFF
cmake --build build-fuzz -j2 --target format_fuzzer reverse_fuzzer

for target in format_fuzzer reverse_fuzzer; do
    # New inputs go to the target's working corpus in the build folder; the seeds (one
    # layout for both targets) stay as they are.
    mkdir -p "build-fuzz/corpus-$target" build-fuzz/crashes
    log="build-fuzz/$target.log"
    status=0
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "build-fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crashes/$target-" "build-fuzz/corpus-$target" fuzz/corpus \
        >"$log" 2>&1 || status=$?
    if ((status != 0)); then
        tail -n 60 "$log"
        echo "$target failed (status $status); the input is in build-fuzz/crashes/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::)' "$log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: $runs executions in $seconds s ($((runs / seconds)) a second), no mismatch"
done
