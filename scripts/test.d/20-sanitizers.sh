#!/usr/bin/env bash
# Builds the whole test suite again with AddressSanitizer and UndefinedBehaviorSanitizer in
# ./build-asan and runs it: any report of either fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all"
# The benchmarks measure speed, which means nothing here; everything else is built. Without
# Debian's fortified libc calls, which would stop an overflow before AddressSanitizer could
# say where it is.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
    -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_HARDENING=OFF
cmake --build build-asan

# A sanitizer's own exit status must not pass for the converter's "failed" status 1.
# A refused allocation returns null, as it does without the sanitizer, so memory
# failures take the same path.
export ASAN_OPTIONS="exitcode=99:allocator_may_return_null=1:detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0:exitcode=98"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=97"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
