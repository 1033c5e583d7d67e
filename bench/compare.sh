#!/usr/bin/env bash
# Converts 256 MiB of random bytes file to file with tarnwell-convert, side by side with
# dd writing a file of the same size and with xxd, and prints each ratio and peak memory.
# Each output is removed before its run, as dd's is: a new output is built in its own pages.
# Usage: bench/compare.sh [BUILD_DIR] [RUNS]   (default: build, 3 runs; the median counts)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
convert="$build/bin/tarnwell-convert"
work="$(mktemp -d /var/tmp/tarnwell-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
input="$work/random.bin"
size_mib=256

[[ -x "$convert" ]] || { echo "no $convert: build first" >&2; exit 1; }
head -c $((size_mib << 20)) /dev/urandom > "$input"
# One untimed conversion first: the first reads of a freshly written file are slower here.
"$convert" -o "$work/warm.out" "$input"; rm -f "$work/warm.out"

# Seconds of wall time and peak resident KiB of one run, after flushing earlier writes so
# that one run's write-back does not slow the next. Output files are removed first.
measure() {
    local out="$1"; shift
    rm -f "$out"; sync
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null
    cat "$work/time"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
best() { sort -n | head -1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

declare -A ours peak dd_time
for format in hex dec c; do
    out="$work/out.$format"
    : > "$work/t.$format"; : > "$work/m.$format"; : > "$work/d.$format"
    for ((i = 0; i < runs; i++)); do
        read -r seconds kib < <(measure "$out" "$convert" -f "$format" -o "$out" "$input")
        echo "$seconds" >> "$work/t.$format"; echo "$kib" >> "$work/m.$format"
        bytes=$(stat -c %s "$out")
        blocks=$(( (bytes + 1048575) / 1048576 ))
        read -r seconds _ < <(measure "$work/dd.out" dd if=/dev/zero of="$work/dd.out" bs=1M count="$blocks" status=none)
        echo "$seconds" >> "$work/d.$format"
    done
    ours[$format]=$(median < "$work/t.$format")
    peak[$format]=$(sort -n "$work/m.$format" | tail -1)
    dd_time[$format]=$(median < "$work/d.$format")
    out_mib=$(( bytes >> 20 ))
    limit_kib=$(( (size_mib << 10) + (bytes >> 10) + (16 << 10) ))
    printf '%-4s output %5d MiB: median %5.2f s (best %5.2f), dd median %5.2f s (best %5.2f): ratio %s (target <= 1.50); peak %d MiB (limit %d MiB)\n' \
        "$format" "$out_mib" "${ours[$format]}" "$(best < "$work/t.$format")" \
        "${dd_time[$format]}" "$(best < "$work/d.$format")" \
        "$(ratio "${ours[$format]}" "${dd_time[$format]}")" $(( peak[$format] >> 10 )) $(( limit_kib >> 10 ))
    rm -f "$out" "$work/dd.out"
done

# An output that exists already keeps its identity and gets the text written into it, so it
# takes the ordinary path rather than the staged one the runs above take.
: > "$work/t.existing"
for ((i = 0; i < runs; i++)); do
    echo old > "$work/existing.out"; sync
    /usr/bin/time -f "%e %M" -o "$work/time" "$convert" -f hex -o "$work/existing.out" "$input"
    read -r seconds _ < "$work/time"; echo "$seconds" >> "$work/t.existing"
    rm -f "$work/existing.out"
done
printf 'hex  onto an existing file: median %5.2f s (best %5.2f)\n' \
    "$(median < "$work/t.existing")" "$(best < "$work/t.existing")"

: > "$work/xp"; : > "$work/xi"
for ((i = 0; i < runs; i++)); do
    read -r seconds _ < <(measure "$work/x.out" sh -c "xxd -p '$input' > '$work/x.out'"); echo "$seconds" >> "$work/xp"
    rm -f "$work/x.out"
done
for ((i = 0; i < (runs < 2 ? runs : 1); i++)); do
    read -r seconds _ < <(measure "$work/x.out" sh -c "xxd -i '$input' > '$work/x.out'"); echo "$seconds" >> "$work/xi"
    rm -f "$work/x.out"
done
xp=$(median < "$work/xp"); xi=$(median < "$work/xi")
printf 'xxd -p %6.2f s: tarnwell-convert -f hex is %sx faster (target >= 15)\n' "$xp" "$(ratio "$xp" "${ours[hex]}")"
printf 'xxd -i %6.2f s: tarnwell-convert -f c   is %sx faster (target >= 30)\n' "$xi" "$(ratio "$xi" "${ours[c]}")"

# Text back into bytes: tarnwell-convert -r beside xxd -r -p on the hex text of the same
# random bytes, to a file through standard output (as xxd writes) and with -o. The runs
# alternate, and both results are checked against the bytes.
reverse_rows() {
    local text="$work/random.hex"
    "$convert" -o "$text" "$input"
    : > "$work/rx"; : > "$work/rs"; : > "$work/ro"; : > "$work/rm"
    for ((i = 0; i < runs; i++)); do
        read -r seconds _ < <(measure "$work/x.out" sh -c "xxd -r -p '$text' > '$work/x.out'")
        echo "$seconds" >> "$work/rx"
        read -r seconds kib < <(measure "$work/s.out" sh -c "'$convert' -r '$text' > '$work/s.out'")
        echo "$seconds" >> "$work/rs"; echo "$kib" >> "$work/rm"
        read -r seconds kib < <(measure "$work/o.out" "$convert" -r -o "$work/o.out" "$text")
        echo "$seconds" >> "$work/ro"; echo "$kib" >> "$work/rm"
    done
    for out in x s o; do
        cmp -s "$work/$out.out" "$input" || { echo "reverse: $out.out differs from the input" >&2; exit 1; }
    done
    local xr sr or
    xr=$(median < "$work/rx"); sr=$(median < "$work/rs"); or=$(median < "$work/ro")
    printf 'xxd -r -p %5.2f s; tarnwell-convert -r to standard output %5.2f s (%sx faster), -o %5.2f s (%sx faster; target >= 5); peak %d MiB\n' \
        "$xr" "$sr" "$(ratio "$xr" "$sr")" "$or" "$(ratio "$xr" "$or")" $(( $(sort -n "$work/rm" | tail -1) >> 10 ))
    rm -f "$text" "$work"/[xso].out
}
reverse_rows
