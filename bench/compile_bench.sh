#!/usr/bin/env bash
# Times compiling the text of each C form, and xxd -i's, for random inputs of several sizes
# with gcc and clang (-c -O2), and reads each compiler's peak memory from /usr/bin/time.
# Beside them: the floor, a hand-written .incbin in a top-level __asm__ (incbin-hand), and
# tarnwell_embed's FORMAT auto as a user's build compiles it (embed-auto: the command Ninja
# runs for the object of a project that embeds the input; the form auto picked is shown).
# Each form is compiled RUNS times (alternating with the others); the median time and the
# largest peak are shown.
# Usage: [FORMS="incbin-hand embed-auto"] bench/compile_bench.sh [BUILD_DIR] [RUNS] [SIZES_KIB...]
#   (default: build, 3 runs, 64 4096 32768, every form)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Absolute: the project below runs the converter from its own build folder.
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-3}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")
((${#sizes[@]})) || sizes=(64 4096 32768)
convert="$build/bin/tarnwell-convert"
[[ -x "$convert" ]] || { echo "no $convert: build first" >&2; exit 1; }
work="$(mktemp -d /var/tmp/tarnwell-compile-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

read -ra forms <<<"${FORMS:-c c-array cpp c-string xxd-i incbin-hand embed-auto}"
compilers=(gcc clang)

source "$root/bench/pairs.sh"

# A user's project that embeds $work/embedded.bin with FORMAT auto, for each compiler, found
# through a package that points at this build's converter and this tree's TarnwellEmbed.
mkdir -p "$work/package" "$work/project"
cat >"$work/package/TarnwellConverterConfig.cmake" <<PACKAGE
add_executable(TarnwellConverter::tarnwell-convert IMPORTED)
set_target_properties(TarnwellConverter::tarnwell-convert PROPERTIES IMPORTED_LOCATION "$convert")
include("$root/cmake/TarnwellEmbed.cmake")
PACKAGE
cat >"$work/project/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.16)
project(EmbedBench LANGUAGES C)
find_package(TarnwellConverter REQUIRED)
# An object library: the build compiles the one object, and archives nothing.
add_library(embedded OBJECT)
tarnwell_embed(embedded FILES "$work/embedded.bin" NAMES data)
PROJECT
: >"$work/embedded.bin"
for cc in "${compilers[@]}"; do
    [[ " ${forms[*]} " == *" embed-auto "* ]] || break
    CC=$cc cmake -S "$work/project" -B "$work/embed-$cc" -G Ninja -DCMAKE_C_FLAGS="-O2 -w" \
        -DTarnwellConverter_DIR="$work/package" >"$work/embed-$cc.log" 2>&1 ||
        { cat "$work/embed-$cc.log" >&2; exit 1; }
    echo "$cc: $(grep -o 'FORMAT auto is [a-z-]*' "$work/embed-$cc.log")"
    cmake --build "$work/embed-$cc" >/dev/null
done

# The command that compiles a form's source with a compiler, as text for sh -c.
compile_command() {
    local form=$1 cc=$2 compiler=$2
    if [[ $form == embed-auto ]]; then
        # The very command the build runs for the object, without the build tool's start.
        echo "cd '$work/embed-$cc' && $(ninja -C "$work/embed-$cc" -t commands | grep '/data\.c$' | tail -1)"
        return
    fi
    [[ $(language_of "$form") == c++ ]] && compiler=${cc/gcc/g++} && compiler=${compiler/clang/clang++}
    echo "$compiler -x $(language_of "$form") -c -O2 -w -o '$work/out.o' '$work/$form.src'"
}

# The source to compile for a form, as a program would include it.
make_source() {
    local form=$1 input=$2 source=$3
    case $form in
    c) { echo 'typedef unsigned char BYTE;'; "$convert" -f c "$input"; } >"$source" ;;
    xxd-i) (cd "$(dirname "$input")" && xxd -i "$(basename "$input")") >"$source" ;;
    incbin-hand)
        printf '__asm__(".section .rodata\\n.globl data\\ndata:\\n.incbin \\"%s\\"\\n.previous");\n' \
            "$input" >"$source"
        ;;
    embed-auto) cp "$input" "$work/embedded.bin" ;;
    *) "$convert" -f "$form" --name data "$input" >"$source" ;;
    esac
}

# The language each compiler is asked to read a form's text as.
language_of() { [[ $1 == cpp ]] && echo c++ || echo c; }

printf '%-9s %-11s %-6s %10s %10s %12s\n' input form cc seconds "peak MiB" "text MiB"
for kib in "${sizes[@]}"; do
    input="$work/input_$kib"
    head -c $((kib << 10)) /dev/urandom >"$input"
    for form in "${forms[@]}"; do make_source "$form" "$input" "$work/$form.src"; done
    for cc in "${compilers[@]}"; do
        for form in "${forms[@]}"; do : >"$work/$form.$cc.times"; done
        for ((run = 0; run < runs; run++)); do
            for form in "${forms[@]}"; do
                /usr/bin/time -f "%e %M" -o "$work/time" sh -c "$(compile_command "$form" "$cc")"
                cat "$work/time" >>"$work/$form.$cc.times"
            done
        done
        for form in "${forms[@]}"; do
            seconds=$(cut -d' ' -f1 "$work/$form.$cc.times" | median)
            peak=$(cut -d' ' -f2 "$work/$form.$cc.times" | sort -n | tail -1)
            text=-
            [[ -f $work/$form.src ]] &&
                text=$(awk -v b="$(stat -c %s "$work/$form.src")" 'BEGIN {printf "%.1f", b / 1048576}')
            printf '%-9s %-11s %-6s %10s %10d %12s\n' "${kib}K" "$form" "$cc" "$seconds" \
                $((peak >> 10)) "$text"
        done
    done
done
