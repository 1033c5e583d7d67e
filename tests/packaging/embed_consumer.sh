#!/usr/bin/env bash
# Builds a small project that embeds three files (small, 1.5 MiB, empty) through the
# installed CMake package, and checks the bytes it embedded, their layout, what a changed
# file rebuilds, that the generated files are stable, the forms a lesser compiler is given,
# and a cross build.
# Usage: embed_consumer.sh ROOT [FORMAT...]
#   ROOT: where the package is installed (a staged prefix, or /usr); empty for the system's.
#   FORMAT: forms to embed the large and empty files in (default: auto incbin c-string c-array).
set -euo pipefail
root=$1
shift
formats=("$@")
((${#formats[@]})) || formats=(auto incbin c-string c-array)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

die() {
    echo "FAIL: $*" >&2
    exit 1
}

cp -r "$here/embed_consumer" "$work/project"
printf 'Hello, embedded world!\n' >"$work/project/small.txt"
: >"$work/project/empty.bin"
head -c 10000 /dev/urandom >"$work/project/ranged.bin"
printf 'Shared, and static: each library has its own.\n' >"$work/project/shared.txt"
# A space and a quote in the large file's path: it is written into the generated source.
mkdir "$work/data dir"
large="$work/data dir/large \"1\".bin"
head -c $((1536 * 1024 + 7)) /dev/urandom >"$large"
# Older than any build, so that a touch later is newer than every object.
touch -d '2001-01-01' "$work/project/small.txt" "$work/project/empty.bin" "$large" \
    "$work/project/ranged.bin" "$work/project/shared.txt"

prefix_path=()
[[ -n $root ]] && prefix_path=(-DCMAKE_PREFIX_PATH="$root")

configure() { # BUILD ARGS...: configures the project into BUILD, log in BUILD.log
    local build=$1
    shift
    cmake -S "$work/project" -B "$build" "${prefix_path[@]}" -DLARGE_FILE="$large" "$@" \
        >"$build.log" 2>&1
}

build() { # BUILD [LOG]
    cmake --build "$1" >"${2:-$1.build.log}" 2>&1 ||
        { cat "${2:-$1.build.log}" >&2; die "building $1 failed"; }
}

# The digests the program prints, against sha256sum's (of bytes 4,099 to 9,098 for the
# range); the program first checks the alignment, counts and end pointers from C and from
# C++, and the static names, and fails if one is wrong.
check_digests() {
    local build=$1 expected
    expected=$(cd "$work/project" && sha256sum small.txt "$large" empty.bin |
        sed "s|  $large\$|  large|"
        tail -c +4100 ranged.bin | head -c 5000 | sha256sum | sed 's|  -$|  ranged|'
        sha256sum shared.txt)
    [[ $("$build/print_sha256") == "$expected" ]] ||
        die "$build: the embedded bytes differ from the files"
}

# The objects a build compiled, by the name of their source.
compiled() { grep -o 'Building C[X]* object [^ ]*' "$1" | sed 's|.*/||; s|\.o$||' | sort | tr '\n' ' '; }

for generator in Ninja "Unix Makefiles"; do
    for format in "${formats[@]}"; do
        build="$work/build-${generator// /-}-$format"
        configure "$build" -G "$generator" -DEMBED_FORMAT="$format" ||
            { cat "$build.log" >&2; die "configuring with $generator ($format) failed"; }
        build "$build"
        check_digests "$build"
        # Touching the large file compiles its source again, and nothing else.
        touch "$large"
        build "$build" "$build.touch.log"
        [[ $(compiled "$build.touch.log") == "large.c " ]] ||
            die "$generator, $format: touching the large file compiled: $(compiled "$build.touch.log")"
        echo "$generator, $format: the program prints the files' SHA-256; a touch compiles large.c alone"
    done
done

# FORMAT auto is the assembler's form with this compiler (GCC or Clang on ELF).
build="$work/build-Ninja-${formats[0]}"
grep -q 'tarnwell_embed: FORMAT auto is incbin' "$build.log" ||
    die "FORMAT auto did not pick incbin: $(grep tarnwell_embed "$build.log")"

# The generated files are the same bytes from another build tree and generator, and a
# second configuration neither rewrites them nor leaves anything to build.
for format in "${formats[@]}"; do
    diff -r "$work/build-Ninja-$format/tarnwell_embed" \
        "$work/build-Unix-Makefiles-$format/tarnwell_embed" >/dev/null ||
        die "$format: two build trees generated different files"
done
stamps() { find "$build/tarnwell_embed" -type f -printf '%p %T@\n' | sort; }
build "$build" # up to date after the touches that followed it
before=$(stamps)
configure "$build" || die "configuring $build again failed"
[[ $(stamps) == "$before" ]] || die "configuring again rewrote generated files"
build "$build" "$build.again.log"
[[ -z $(compiled "$build.again.log") ]] || die "configuring again compiled $(compiled "$build.again.log")"
echo "the generated files are the same from any build tree, and are left alone by a second configuration"

# A changed file compiles its own source again, in each form that writes text too.
for format in auto c-string; do
    build="$work/build-Ninja-$format"
    [[ -d $build ]] || continue
    build "$build"
    printf 'Changed, and longer than before: %s.\n' "$format" >"$work/project/small.txt"
    build "$build" "$build.change.log"
    [[ $(compiled "$build.change.log") == "small_txt.c " ]] ||
        die "$format: changing small.txt compiled: $(compiled "$build.change.log")"
    check_digests "$build"
done
echo "a changed file compiles its own source again, and only that one"

# A range past the end of a file stops the configuration where the file is there already,
# and the build (the converter) where the build comes to it first.
build="$work/build-range-past-end"
configure "$build" -G Ninja -DRANGED_LENGTH=5902 && die "a range past the end was configured"
tr -s ' \n' '  ' <"$build.log" |
    grep -qF "tarnwell_embed: OFFSET 4099 and LENGTH 5902 reach past the end of $work/project/ranged.bin, which holds 10000 bytes" ||
    { cat "$build.log" >&2; die "the failure does not name the range, the file and its size"; }
for format in "${formats[@]}"; do
    build="$work/build-range-later-$format"
    rm -f "$work/later.bin"
    configure "$build" -G Ninja -DEMBED_FORMAT="$format" -DRANGED_FILE="$work/later.bin" ||
        { cat "$build.log" >&2; die "configuring with a file the build makes failed"; }
    head -c 9000 /dev/urandom >"$work/later.bin"
    cmake --build "$build" >"$build.build.log" 2>&1 && die "$format: a range past the end was built"
    grep -qF "Cannot read 5000 bytes from offset 4099 of \"$work/later.bin\". It holds 9000 bytes." \
        "$build.build.log" || { cat "$build.build.log" >&2; die "$format: the build's failure does not name the range"; }
done
echo "a range past the end stops the configuration, or the build where the file comes later"

# The paths are in the sources only; the stack stays non-executable; the bytes have their
# own section, and are at the alignment asked for in the object already.
for build in "$work/build-Ninja-auto" "$work/build-Ninja-incbin" ""; do
    [[ -z $build || -d $build ]] && break
done
[[ -n $build ]] || die "no form given is the assembler's: pass auto or incbin"
build "$build" # up to date with small.txt's last change
object=$(find "$build" -name large.c.o)
symbols=$(readelf -sW "$object" | awk '$5 == "GLOBAL" {print $8}' | sort | tr '\n' ' ')
[[ $symbols == "large large_end large_len large_size " ]] || die "large.c.o defines: $symbols"
readelf -SW "$object" | grep -q ' \.note\.GNU-stack ' || die "large.c.o has no .note.GNU-stack"
# small.txt asked for a section of its own, and a zero after its bytes.
small_section=$(printf '%06x' $(($(stat -c %s "$work/project/small.txt") + 1)))
small_object=$(find "$build" -name small_txt.c.o)
readelf -SW "$small_object" | grep -qE " \.embedded_small +PROGBITS +[0-9a-f]+ [0-9a-f]+ $small_section " ||
    die "small_txt.c.o has no .embedded_small of 0x$small_section bytes: $(readelf -SW "$small_object" | grep embedded)"
readelf -SW "$object" | grep -E ' \.rodata\.large +PROGBITS' | grep -qE ' 4096$' ||
    die "large.c.o has no .rodata.large aligned to 4096: $(readelf -SW "$object" | grep rodata)"
stack=$(readelf -lW "$build/print_sha256" | awk '$1 == "GNU_STACK" {print $7}')
[[ $stack == RW ]] || die "the program's stack is '$stack', not RW"
grep -qF "$work" "$object" && die "large.c.o holds the path of the files"
echo "ELF: the stack stays RW, the symbols are the names, the bytes have their aligned section"

# Clang takes the assembler's form as well, and spells nothing differently.
build="$work/build-clang"
CC=clang CXX=clang++ configure "$build" -G Ninja ||
    { cat "$build.log" >&2; die "configuring with Clang failed"; }
grep -q 'tarnwell_embed: FORMAT auto is incbin' "$build.log" || die "with Clang FORMAT auto is not incbin"
build "$build"
check_digests "$build"
echo "Clang: FORMAT auto is incbin, and the program prints the files' SHA-256"

# A compiler that does not take .incbin, and one that takes no long string literal either:
# FORMAT auto falls back, and an explicit form it cannot take stops the configuration.
mkdir "$work/compilers"
cat >"$work/compilers/cc-without-incbin" <<'COMPILER'
#!/usr/bin/env bash
for arg; do
    [[ $arg == *.c && -f $arg ]] || continue
    if grep -q '\.incbin' "$arg"; then
        echo "$arg: this compiler has no .incbin" >&2
        exit 1
    fi
    if [[ $(basename "$0") == cc-without-strings ]] &&
        cat "$(dirname "$arg")"/*.bytes.h 2>/dev/null | grep -q '"\\$'; then
        echo "$arg: this compiler takes no long string literal" >&2
        exit 1
    fi
done
exec gcc "$@"
COMPILER
chmod +x "$work/compilers/cc-without-incbin"
ln -s cc-without-incbin "$work/compilers/cc-without-strings"
# small.txt's zero: the literal's own in c-string, an item of its own in c-array.
for case in cc-without-incbin:c-string:ON cc-without-strings:c-array:ON; do
    IFS=: read -r compiler form nul <<<"$case"
    build="$work/build-$compiler"
    CC="$work/compilers/$compiler" configure "$build" -G Ninja -DEMBED_NUL=$nul ||
        { cat "$build.log" >&2; die "configuring with $compiler failed"; }
    grep -q "tarnwell_embed: FORMAT auto is $form" "$build.log" ||
        die "with $compiler FORMAT auto is not $form: $(grep tarnwell_embed "$build.log")"
    build "$build"
    check_digests "$build"
    if [[ $form == c-string ]]; then
        readelf -SW "$(find "$build" -name small_txt.c.o)" |
            grep -qE " \.embedded_small +PROGBITS +[0-9a-f]+ [0-9a-f]+ $small_section " ||
            die "$compiler: small_txt.c.o has no .embedded_small of 0x$small_section bytes"
    fi
    CC="$work/compilers/$compiler" configure "$build-incbin" -G Ninja -DEMBED_FORMAT=incbin \
        -DEMBED_NUL=$nul &&
        die "FORMAT incbin was configured with $compiler"
    # CMake folds a message's lines.
    tr -s ' \n' '  ' <"$build-incbin.log" |
        grep -q 'tarnwell_embed: FORMAT incbin: the C compiler (GNU [0-9.]*) does not take .incbin' ||
        { cat "$build-incbin.log" >&2; die "the failure does not name incbin"; }
    probe_output=$(tr -s ' \n' '  ' <"$build-incbin.log" | grep -o '[^ ]*/incbin/output.txt')
    grep -q 'this compiler has no .incbin' "$probe_output" ||
        die "$probe_output does not hold the compiler's words"
    echo "$compiler: FORMAT auto is $form, FORMAT incbin stops the configuration"
done
CC="$work/compilers/cc-without-strings" configure "$build-c-string" -G Ninja \
    -DEMBED_FORMAT=c-string -DEMBED_NUL=OFF && die "FORMAT c-string was configured with cc-without-strings"
tr -s ' \n' '  ' <"$build-c-string.log" | grep -q 'FORMAT c-string: .* 20,000 bytes' ||
    { cat "$build-c-string.log" >&2; die "the failure does not name c-string"; }
echo "a section of one's own, and a zero after the bytes in incbin, c-string and c-array"

# The MinGW cross build (scripts/deps/windows.txt) spells the assembler's form for COFF.
toolchain="$here/../../cmake/toolchains/mingw-w64-x86_64.cmake"
if command -v x86_64-w64-mingw32-gcc-posix >/dev/null && [[ -f $toolchain ]]; then
    build="$work/build-mingw"
    # The toolchain looks for packages in the MinGW sysroot only: the converter's is named.
    configure "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DTarnwellConverter_DIR="${root:-/usr}/lib/cmake/TarnwellConverter" ||
        { cat "$build.log" >&2; die "configuring the MinGW build failed"; }
    grep -q 'tarnwell_embed: FORMAT auto is incbin' "$build.log" ||
        die "the MinGW build's FORMAT auto is not incbin"
    build "$build"
    object=$(find "$build" -name large.c.obj)
    symbols=$(x86_64-w64-mingw32-objdump -t "$object" | awk '$NF ~ /^large(_end|_len|_size)?$/ {print $NF}' |
        sort | tr '\n' ' ')
    [[ $symbols == "large large_end large_len large_size " ]] ||
        die "the MinGW object defines: $symbols"
    x86_64-w64-mingw32-objdump -h "$object" | grep -qE ' \.rdata .* 2\*\*12$' ||
        die "the MinGW object has no .rdata aligned to 4096"
    echo "a MinGW cross build embeds with the assembler, in .rdata"
else
    echo "note: no MinGW-w64 compiler (scripts/deps/windows.txt): the COFF spelling is not built"
fi

# A cross build finds the converter on the build machine, and embeds with the assembler.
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
    cross_cxx=-DEMBED_CXX=OFF
    command -v aarch64-linux-gnu-g++ >/dev/null &&
        cross_cxx=-DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++
    configure "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/aarch64.cmake" "$cross_cxx" ||
        { cat "$build.log" >&2; die "configuring the cross build failed"; }
    build "$build"
    grep -q 'tarnwell_embed: FORMAT auto is incbin' "$build.log" ||
        die "the cross build's FORMAT auto is not incbin"
    [[ $(file -b "$build/libembedded.a") == *archive* ]] || die "the cross build made no library"
    object=$(find "$build" -name large.c.o)
    aarch64-linux-gnu-objdump -f "$object" | grep -q aarch64 ||
        die "the cross build's object is not for aarch64"
    # readelf writes a large size in hexadecimal.
    size=$(aarch64-linux-gnu-readelf -sW "$object" | awk '$8 == "large" {print $3}')
    ((${size:-0} == 1536 * 1024 + 7)) || die "the cross build's large is '$size' bytes"
    echo "a cross build for aarch64 embeds with the build machine's converter and assembler"
else
    die "aarch64-linux-gnu-gcc is missing (scripts/deps/packaging.txt installs it)"
fi
