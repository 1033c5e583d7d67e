#!/usr/bin/env bash
# Times tarnwell-convert side by side with the write limit (dd writing a file of the text's
# size) and with the tools a user would pick instead (basenc, od, xxd), on 256 MiB of random
# bytes. Each pair of commands runs alternately, RUNS times; the medians are compared, and
# the peak memory (maximum resident set) of our runs is shown.
# Usage: bench/compare.sh [BUILD_DIR] [RUNS]   (default: build, 7 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-7}"
convert="$build/bin/tarnwell-convert"
work="$(mktemp -d /var/tmp/tarnwell-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
input="$work/random.bin"
size_mib=256

[[ -x "$convert" ]] || { echo "no $convert: build first" >&2; exit 1; }
head -c $((size_mib << 20)) /dev/urandom > "$input"
# One untimed read first: the first reads of a freshly written file are slower here.
cat "$input" > /dev/null

source "$root/bench/pairs.sh"

text_mib() { echo $(( ($(stat -c %s "$1") + 1048575) >> 20 )); }
fresh="rm -f '$work/out' '$work/dd.out'"

echo "== new output (-o), against dd writing the same size (targets: hex 1.5, dec 1.8, c 2.0)"
for format in hex dec c; do
    "$convert" -f "$format" -o "$work/sized" "$input"
    mib=$(text_mib "$work/sized"); rm -f "$work/sized"
    pair "$format -o new file ($mib MiB) / dd" "'$convert' -f $format -o '$work/out' '$input'" \
        "dd if=/dev/zero of='$work/dd.out' bs=1M count=$mib status=none" "$fresh"
done

echo "== existing output (-o onto a file that exists), hex (target 2.5 against dd to a new file)"
# Emptying a file and writing it again makes ext4 start writing it back when it is closed
# (its auto_da_alloc safeguard): dd onto an existing file pays the same, so both are shown.
pair "hex -o existing file / dd to a new file" "'$convert' -o '$work/out' '$input'" \
    "dd if=/dev/zero of='$work/dd.out' bs=1M count=$((size_mib * 2)) status=none" \
    "$fresh; echo old > '$work/out'"
pair "hex -o existing file / dd onto an existing file" "'$convert' -o '$work/out' '$input'" \
    "dd if=/dev/zero of='$work/dd.out' bs=1M count=$((size_mib * 2)) status=none" \
    "$fresh; echo old > '$work/out'; echo old > '$work/dd.out'"

echo "== standard output to a file, against the usual tools (ratio = theirs / ours)"
"$convert" "$input" > "$work/ours.txt"; basenc --base16 -w0 "$input" > "$work/theirs.txt"
cmp "$work/ours.txt" "$work/theirs.txt" && echo "hex text is the same as basenc's"
rm -f "$work/ours.txt" "$work/theirs.txt"
# versus LABEL OURS THEIRS: as pair, and how many times faster ours is.
versus() {
    pair "$1" "$2" "$3" "$fresh"
    echo "  speed-up $(ratio "$theirs_s" "$ours_s")x"
}
versus "hex > file / basenc --base16 -w0 (target 2.5)" "'$convert' '$input' > '$work/out'" \
    "basenc --base16 -w0 '$input' > '$work/out'"
versus "dec > file / od -An -v -tu1 (target 50)" "'$convert' -f dec '$input' > '$work/out'" \
    "od -An -v -tu1 '$input' > '$work/out'"
versus "hex -o new file / xxd -p (target 15)" "'$convert' -o '$work/out' '$input'" \
    "xxd -p '$input' > '$work/out'"
versus "c -o new file / xxd -i (target 30)" "'$convert' -f c -o '$work/out' '$input'" \
    "xxd -i '$input' > '$work/out'"

# Text back into bytes: -r beside xxd -r -p on the hex text of the same random bytes, both
# results checked against the bytes first.
text="$work/random.hex"
"$convert" -o "$text" "$input"
echo "== text back into bytes (-r), hex, against xxd -r -p (target 5)"
"$convert" -r "$text" > "$work/ours.bin"; xxd -r -p "$text" > "$work/theirs.bin"
cmp "$work/ours.bin" "$input" && cmp "$work/theirs.bin" "$input" && echo "both give the bytes back"
rm -f "$work/ours.bin" "$work/theirs.bin"
versus "hex -r > file / xxd -r -p" "'$convert' -r '$text' > '$work/out'" \
    "xxd -r -p '$text' > '$work/out'"
versus "hex -r -o new file / xxd -r -p" "'$convert' -r -o '$work/out' '$text'" \
    "xxd -r -p '$text' > '$work/out'"
