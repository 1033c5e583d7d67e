#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on the seed corpus: TARNWELL_FUZZ_SECONDS
# (60 by default). A crash, a sanitizer report or a mismatch fails the run; the input that
# caused it lands in BUILD_DIR/crashes/.
# Usage: run_fuzzer.sh FUZZER SEED_CORPUS BUILD_DIR
set -euo pipefail
fuzzer=$1
seeds=$2
build=$3
name=$(basename "$fuzzer")
seconds="${TARNWELL_FUZZ_SECONDS:-60}"

# New inputs go to the target's working corpus in the build folder; the seeds (one layout
# for both targets) stay as they are.
mkdir -p "$build/corpus-$name" "$build/crashes"
log="$build/$name.log"
status=0
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$build/corpus-$name" "$seeds" \
    >"$log" 2>&1 || status=$?
if ((status != 0)); then
    tail -n 60 "$log"
    echo "$name failed (status $status); the input is in $build/crashes/" >&2
    exit 1
fi
grep -E '^(Done|stat::)' "$log"
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "$name: $runs executions in $seconds s ($((runs / seconds)) a second), no mismatch"
