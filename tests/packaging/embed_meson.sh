#!/usr/bin/env bash
# Builds the README's Meson example with the installed converter: the header and the source
# of each file made by the command line, with GCC and Clang, in the assembler's form and the
# C forms; checks the bytes the program holds, and that touching a file compiles its source
# alone.
# Usage: embed_meson.sh ROOT   (where the package is installed; empty for the system's)
set -euo pipefail
root=$1
[[ -n $root ]] && root=$(cd "$root" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

die() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v meson >/dev/null || die "meson is missing (scripts/deps/packaging.txt installs it)"
[[ -n $root ]] && export PATH="$root/bin:$PATH"
cp -r "$here/embed_meson" "$work/project"
printf 'Hello, embedded world!\n' >"$work/project/small.txt"
head -c 10000 /dev/urandom >"$work/project/large.bin"
touch -d '2001-01-01' "$work/project/small.txt" "$work/project/large.bin"
{
    cat "$work/project/small.txt"
    tail -c +4100 "$work/project/large.bin" | head -c 5000
} >"$work/expected.bin"

for case in gcc:incbin clang:incbin gcc:c-string:--size-and-end gcc:c-array:--size-and-end; do
    IFS=: read -r compiler form layout <<<"$case"
    build="$work/build-$compiler-$form"
    CC=$compiler meson setup "$build" "$work/project" -Dform="$form" -Dsource_options="$layout" \
        >"$build.log" 2>&1 || { cat "$build.log" >&2; die "meson setup ($compiler, $form) failed"; }
    meson compile -C "$build" >"$build.build.log" 2>&1 ||
        { cat "$build.build.log" >&2; die "building ($compiler, $form) failed"; }
    "$build/print_bytes" >"$work/got.bin" || die "$compiler, $form: the program failed ($?)"
    cmp -s "$work/got.bin" "$work/expected.bin" ||
        die "$compiler, $form: the embedded bytes differ from the files"
    # A touched file makes its source again, which is compiled alone.
    touch "$work/project/large.bin"
    meson compile -C "$build" >"$build.touch.log" 2>&1
    compiled=$(grep -o 'Compiling C object [^ ]*' "$build.touch.log" | sed 's|.*/||' | tr '\n' ' ')
    [[ $compiled == *"part.c.o " && $(wc -w <<<"$compiled") -eq 1 ]] ||
        die "$compiler, $form: touching large.bin compiled: $compiled"
    echo "$compiler, $form: the program holds the file and the range; a touch compiles part.c alone"
done
