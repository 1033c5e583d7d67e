#!/usr/bin/env bash
# Times each source form (-f c-array, cpp, ...) beside the C format (-f c) on the same 256 MiB
# of random bytes, both writing a new file (-o). Each pair runs alternately, RUNS times, and
# the medians are compared: the target is a ratio of at most 1.3. Java takes at most 32 MiB
# (a class's code limit), so it is timed on the first 32 MiB, beside c on the same bytes.
# Usage: bench/forms_compare.sh [BUILD_DIR] [RUNS]   (default: build, 5 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
convert="$build/bin/tarnwell-convert"
work="$(mktemp -d /var/tmp/tarnwell-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

[[ -x "$convert" ]] || { echo "no $convert: build first" >&2; exit 1; }
source "$root/bench/pairs.sh"

input="$work/random.bin"
head -c $((256 << 20)) /dev/urandom > "$input"
small="$work/random-32.bin"
head -c $((32 << 20)) "$input" > "$small"
# One untimed read first: the first reads of a freshly written file are slower here.
cat "$input" "$small" > /dev/null
fresh="rm -f '$work/out' '$work/c.out'"

echo "== each form -o new file, against -f c -o new file on the same input (target 1.3)"
for form in c-array cpp rust python go csharp java js pascal c-string; do
    bytes="$input"; size="256 MiB"
    if [[ $form == java ]]; then bytes="$small"; size="32 MiB"; fi
    pair "$form / c, $size" "'$convert' -f $form -o '$work/out' '$bytes'" \
        "'$convert' -f c -o '$work/c.out' '$bytes'" "$fresh"
done
