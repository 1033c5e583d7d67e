#!/usr/bin/env bash
# Builds a small project that embeds two files through the installed CMake package, and
# checks the bytes it embedded, the headers it makes again, and a cross build.
# Usage: embed_consumer.sh ROOT [FORMAT...]
#   ROOT: where the package is installed (a staged prefix, or /usr); empty for the system's.
#   FORMAT: forms to embed the large file in (default: c-string c-array).
set -euo pipefail
root=$1
shift
formats=("$@")
((${#formats[@]})) || formats=(c-string c-array)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

die() {
    echo "FAIL: $*" >&2
    exit 1
}

cp -r "$here/embed_consumer" "$work/project"
printf 'Hello, embedded world!\n' >"$work/project/small.txt"
head -c $((1536 * 1024 + 7)) /dev/urandom >"$work/large.bin"

prefix_path=()
[[ -n $root ]] && prefix_path=(-DCMAKE_PREFIX_PATH="$root")

# The digests the program prints, against sha256sum's.
check_digests() {
    local build=$1 expected
    expected=$(cd "$work" && sha256sum project/small.txt large.bin |
        sed 's|  project/small.txt$|  small.txt|; s|  large.bin$|  large|')
    [[ $("$build/print_sha256") == "$expected" ]] ||
        die "$build: the embedded bytes differ from the files"
}

for generator in Ninja "Unix Makefiles"; do
    for format in "${formats[@]}"; do
        build="$work/build-${generator// /-}-$format"
        cmake -S "$work/project" -B "$build" -G "$generator" "${prefix_path[@]}" \
            -DLARGE_FILE="$work/large.bin" -DEMBED_FORMAT="$format" >"$build.log" 2>&1 ||
            { cat "$build.log" >&2; die "configuring with $generator failed"; }
        cmake --build "$build" >>"$build.log" 2>&1 ||
            { cat "$build.log" >&2; die "building with $generator ($format) failed"; }
        check_digests "$build"
        echo "$generator, $format: the program prints the files' SHA-256"
    done
done

# Touching one input makes its header again and leaves the other alone.
build="$work/build-Ninja-${formats[0]}"
headers=$(find "$build" -name 'small_txt.h' -o -name 'large.h')
[[ $(wc -l <<<"$headers") == 2 ]] || die "the headers are not where expected: $headers"
large_header=$(grep '/large.h$' <<<"$headers")
small_header=$(grep '/small_txt.h$' <<<"$headers")
touch -d '2001-01-01' "$large_header" "$small_header"
sleep 1
printf 'Changed, and longer than before.\n' >"$work/project/small.txt"
cmake --build "$build" >"$build.rebuild.log" 2>&1 || { cat "$build.rebuild.log" >&2; die "rebuild failed"; }
[[ $(stat -c %Y "$large_header") == $(date -d '2001-01-01' +%s) ]] ||
    die "large.h was made again although its file did not change"
[[ $(stat -c %Y "$small_header") != $(date -d '2001-01-01' +%s) ]] ||
    die "small_txt.h was not made again after its file changed"
check_digests "$build"
echo "a changed input makes its own header again, and only that one"

# A cross build finds the converter on the build machine.
if command -v aarch64-linux-gnu-gcc >/dev/null; then
    cat >"$work/aarch64.cmake" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The converter's package is the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
TOOLCHAIN
    build="$work/build-cross"
    cmake -S "$work/project" -B "$build" -G Ninja "${prefix_path[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$work/aarch64.cmake" -DLARGE_FILE="$work/large.bin" \
        >"$build.log" 2>&1 || { cat "$build.log" >&2; die "configuring the cross build failed"; }
    cmake --build "$build" >>"$build.log" 2>&1 || { cat "$build.log" >&2; die "the cross build failed"; }
    [[ $(file -b "$build/libembedded.a") == *archive* ]] || die "the cross build made no library"
    aarch64-linux-gnu-objdump -f "$build"/CMakeFiles/embedded.dir/embedded.c.o | grep -q aarch64 ||
        die "the cross build's object is not for aarch64"
    echo "a cross build for aarch64 embeds with the build machine's converter"
else
    die "aarch64-linux-gnu-gcc is missing (scripts/deps/packaging.txt installs it)"
fi
