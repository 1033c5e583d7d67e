#!/usr/bin/env bash
# Times compiling the text of each C form, and xxd -i's, for random inputs of several sizes
# with gcc and clang (-c -O2), and reads each compiler's peak memory from /usr/bin/time.
# Each form is compiled RUNS times (alternating with the others); the median time and the
# largest peak are shown.
# Usage: bench/compile_bench.sh [BUILD_DIR] [RUNS] [SIZES_KIB...]
#   (default: build, 3 runs, 64 4096 32768)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-3}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")
((${#sizes[@]})) || sizes=(64 4096 32768)
convert="$build/bin/tarnwell-convert"
[[ -x "$convert" ]] || { echo "no $convert: build first" >&2; exit 1; }
work="$(mktemp -d /var/tmp/tarnwell-compile-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

forms=(c c-array cpp c-string xxd-i)
compilers=(gcc clang)

source "$root/bench/pairs.sh"

# The source to compile for a form, as a program would include it.
make_source() {
    local form=$1 input=$2 source=$3
    case $form in
    c) { echo 'typedef unsigned char BYTE;'; "$convert" -f c "$input"; } >"$source" ;;
    xxd-i) (cd "$(dirname "$input")" && xxd -i "$(basename "$input")") >"$source" ;;
    *) "$convert" -f "$form" --name data "$input" >"$source" ;;
    esac
}

# The language each compiler is asked to read a form's text as.
language_of() { [[ $1 == cpp ]] && echo c++ || echo c; }

printf '%-9s %-9s %-6s %10s %10s %12s\n' input form cc seconds "peak MiB" "text MiB"
for kib in "${sizes[@]}"; do
    input="$work/input_$kib"
    head -c $((kib << 10)) /dev/urandom >"$input"
    for form in "${forms[@]}"; do make_source "$form" "$input" "$work/$form.src"; done
    for cc in "${compilers[@]}"; do
        for form in "${forms[@]}"; do : >"$work/$form.$cc.times"; done
        for ((run = 0; run < runs; run++)); do
            for form in "${forms[@]}"; do
                compiler=$cc
                [[ $(language_of "$form") == c++ ]] && compiler=${cc/gcc/g++} &&
                    compiler=${compiler/clang/clang++}
                /usr/bin/time -f "%e %M" -o "$work/time" \
                    "$compiler" -x "$(language_of "$form")" -c -O2 -w -o "$work/out.o" \
                    "$work/$form.src"
                cat "$work/time" >>"$work/$form.$cc.times"
            done
        done
        for form in "${forms[@]}"; do
            seconds=$(cut -d' ' -f1 "$work/$form.$cc.times" | median)
            peak=$(cut -d' ' -f2 "$work/$form.$cc.times" | sort -n | tail -1)
            text=$(awk -v b="$(stat -c %s "$work/$form.src")" 'BEGIN {printf "%.1f", b / 1048576}')
            printf '%-9s %-9s %-6s %10s %10d %12s\n' "${kib}K" "$form" "$cc" "$seconds" \
                $((peak >> 10)) "$text"
        done
    done
done
