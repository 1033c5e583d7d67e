#!/usr/bin/env bash
# Times the WebAssembly module, driven by the page's own loop under node ("ours"), against the
# native command line ("theirs"), both writing to /dev/null, alternately RUNS times each on 256
# MiB of random bytes, and compares the medians: hex, dec, c, c-array, and hex read back. Node
# itself takes a while to start (0.04 s on a quiet machine, ten times that on a busy one), so
# the conversion's own time, timed inside node, is compared too.
#   bash web/bench/node_compare.sh [BUILD_DIR] [SITE] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath "${1:-$root/build}")"
export TARNWELL_SITE="$(realpath "${2:-$root/build-web/site}")"
runs="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$root/bench/pairs.sh"

native="$build/bin/tarnwell-convert"
module="node $root/web/bench/convert_in_node.mjs"
head -c $((256 << 20)) /dev/urandom > "$work/input.bin"
export TARNWELL_LOOP_TIMES="$work/loop"
# compare LABEL MODULE_ARGUMENTS NATIVE_ARGUMENTS
compare() {
    : > "$TARNWELL_LOOP_TIMES"
    pair "$1" "$module $2 > /dev/null" "$native $3 > /dev/null"
    local loop_s
    loop_s=$(median < "$TARNWELL_LOOP_TIMES")
    printf '%-44s the conversion alone in node %6.3f s: ratio %s\n' "" "$loop_s" \
        "$(ratio "$loop_s" "$theirs_s")"
}
for form in hex dec c c-array; do
    compare "-f $form" "$form $work/input.bin" "-f $form $work/input.bin"
done
"$native" -f hex "$work/input.bin" > "$work/input.hex"
compare "-r -f hex" "-r hex $work/input.hex" "-r -f hex $work/input.hex"
