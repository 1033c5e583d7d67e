#!/usr/bin/env bash
# Gives every figure of the README's speed table in one run, on 256 MiB of random bytes: each
# path against the write limit (dd writing as much), the floors under them (the input read and
# as much written with nothing encoded; the encoding alone), od and xxd where a user would
# pick them, and the peak memory at 1 GiB. Each pair runs alternately, RUNS times, and the
# medians are compared; the load average at the start is shown, as a machine that others
# share gives noisy figures.
# Usage: bench/speed_table.sh [BUILD_DIR] [RUNS]   (default: build, 7 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
convert="$build/bin/tarnwell-convert"
floor="$build/bin/io_floor"
work="$(mktemp -d /var/tmp/tarnwell-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
input="$work/random.bin"
size_mib=256

for program in "$convert" "$floor"; do
    [[ -x "$program" ]] || { echo "no $program: build with the benchmarks first" >&2; exit 1; }
done
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
head -c $((size_mib << 20)) /dev/urandom > "$input"
head -c 32M "$input" > "$work/32.bin"
cat "$input" "$work/32.bin" > /dev/null

source "$root/bench/pairs.sh"

text_bytes() { "$convert" -f "$1" "$input" | wc -c; }
fresh="rm -f '$work/out' '$work/dd.out'"
dd_of() { echo "dd if=/dev/zero of='$work/dd.out' bs=1M count=$(( ($1 + 1048575) >> 20 )) status=none"; }

echo "== each form to a new file (-o), against dd writing as much (targets: 1.3 hex, 1.5 dec and c)"
for format in hex dec c java; do
    # Java holds 32 MiB at most: its figures are of the first 32 MiB, as are dd's beside them.
    source_input="$input"
    [[ $format == java ]] && source_input="$work/32.bin"
    bytes=$("$convert" -f "$format" "$source_input" | wc -c)
    pair "$format -o new ($((bytes >> 20)) MiB of text) / dd" \
        "'$convert' -f $format -o '$work/out' '$source_input'" "$(dd_of "$bytes")" "$fresh"
    pair "  floor: read, write as much / dd" \
        "'$floor' '$source_input' '$work/out' $bytes" "$(dd_of "$bytes")" "$fresh"
    pair "  encoding alone (> /dev/null) / dd" \
        "'$convert' -f $format '$source_input' > /dev/null" "$(dd_of "$bytes")" "$fresh"
done
pair "java -o new / c -o new, 32 MiB (target 1.3)" \
    "'$convert' -f java -o '$work/out' '$work/32.bin'" \
    "'$convert' -f c -o '$work/dd.out' '$work/32.bin'" "$fresh"

echo "== onto an existing file, hex, against dd onto an existing file (target 1.3)"
hex_bytes=$(text_bytes hex)
onto_existing="$fresh; head -c 1M /dev/zero > '$work/out'; head -c 1M /dev/zero > '$work/dd.out'"
pair "hex -o existing / dd onto an existing file" "'$convert' -o '$work/out' '$input'" \
    "$(dd_of "$hex_bytes")" "$onto_existing"
# The shell empties the old file for both, as dd does unless told not to.
pair "hex > existing / dd onto an existing file" "'$convert' '$input' > '$work/out'" \
    "$(dd_of "$hex_bytes")" "$onto_existing"

echo "== against the tools a user would pick instead (speed-up: theirs / ours)"
pair "dec > file / od -An -v -tu1, 32 MiB (target 50)" \
    "'$convert' -f dec '$work/32.bin' > '$work/out'" "od -An -v -tu1 '$work/32.bin' > '$work/out'" \
    "$fresh"
echo "  speed-up $(ratio "$theirs_s" "$ours_s")x"
pair "c -o new / xxd -i" "'$convert' -f c -o '$work/out' '$input'" "xxd -i '$input' > '$work/out'" \
    "$fresh"
echo "  speed-up $(ratio "$theirs_s" "$ours_s")x"

echo "== start-up: 10 KB in C form, the whole process, against xxd -i (target 0.9)"
head -c 10000 "$input" > "$work/10k.bin"
# Batches of 100 processes started straight from this shell, timed by its clock,
# alternately; the medians of the batches, per process.
batch() {
    local start end
    start=$EPOCHREALTIME
    for ((j = 0; j < 100; j++)); do "$@" > "$work/out"; done
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f\n", (b - a) * 10}'  # ms a process
}
: > "$work/ours"; : > "$work/theirs"; : > "$work/true"
for ((i = 0; i < runs; i++)); do
    batch "$convert" -f c "$work/10k.bin" >> "$work/ours"
    batch xxd -i "$work/10k.bin" >> "$work/theirs"
    batch /bin/true >> "$work/true"
done
ours=$(median < "$work/ours"); theirs=$(median < "$work/theirs")
printf '%-44s ours %.3f ms, theirs %.3f ms: ratio %s (/bin/true %.3f ms)\n' \
    "c 10 KB > file / xxd -i" "$ours" "$theirs" "$(ratio "$ours" "$theirs")" \
    "$(median < "$work/true")"

echo "== peak memory at 1 GiB, every path (target 24 MiB)"
truncate -s 1G "$work/big.bin"
for way in "hex -o new" "dec -o new" "c -o new" "hex -o existing" "hex > file" "-r, 1 GiB of hex"; do
    rm -f "$work/out" "$work/peak"
    case "$way" in
        "hex -o existing") echo old > "$work/out"; command="'$convert' -o '$work/out' '$work/big.bin'" ;;
        "hex > file") command="'$convert' '$work/big.bin' > '$work/out'" ;;
        -r*)
            head -c 512M /dev/zero | "$convert" > "$work/big.hex"
            command="'$convert' -r -o '$work/out' '$work/big.hex'" ;;
        *) set -- $way; command="'$convert' -f $1 -o '$work/out' '$work/big.bin'" ;;
    esac
    timed "$work/peak" "$command"
    printf '%-44s %d MiB, %s s\n' "$way" $(($(cut -d' ' -f2 "$work/peak") >> 10)) \
        "$(cut -d' ' -f1 "$work/peak")"
done
