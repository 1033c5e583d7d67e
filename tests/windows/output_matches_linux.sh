#!/usr/bin/env bash
# The Windows tarnwell-convert.exe, run under Wine, writes the Linux program's bytes for every
# form (but incbin, whose text names the input's path), and for the seed's three formats with and without an (ASCII) prefix, to a file and to
# standard output, and reads them back to the same bytes.
#   output_matches_linux.sh WINE_SH WINE_PREFIX_DIR WINDOWS_EXE LINUX_PROGRAM
set -euo pipefail
wine_sh=$1 prefix=$2 windows=$3 linux=$4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# Every byte value, some twice, and a length that ends a line part-way in every form.
python3 -c 'import sys,random; r=random.Random(5); sys.stdout.buffer.write(bytes(range(256))+bytes(r.randrange(256) for _ in range(70001)))' >in.bin
run_windows() { "$wine_sh" --prefix "$prefix" "$windows" "$@"; }

# The forms as --help lists them: the words before a colon from -f's line to -N's.
forms=$("$linux" --help | sed -n '/^  -f,/,/^  -N,/p' | sed -n 's/^ *\(-f, --format FORMAT *\)\{0,1\}\([a-z-]*\): .*/\2/p')
[[ $(wc -w <<<"$forms") -ge 13 ]] || { echo "cannot read the forms from --help: $forms"; exit 1; }
cases=()
for form in $forms; do
    # incbin's text names the input by its path on the system that wrote it.
    [[ $form == incbin ]] || cases+=("-f $form")
done
for form in hex dec c; do cases+=("-f $form -p 0x" "-f $form -p &H" "-f $form -p \$"); done
failed=0
for options in "${cases[@]}"; do
    read -ra opts <<<"$options"
    if ! "$linux" "${opts[@]}" in.bin -o linux.txt 2>linux.err; then
        # A form that takes no prefix refuses it on both systems alike.
        if run_windows "${opts[@]}" in.bin -o windows.txt 2>/dev/null; then
            echo "FAIL: $options: Linux refused, Windows converted"; failed=1
        fi
        continue
    fi
    run_windows "${opts[@]}" in.bin -o windows.txt
    run_windows "${opts[@]}" in.bin >windows-stdout.txt
    if ! cmp -s linux.txt windows.txt; then echo "FAIL: $options: file differs"; failed=1; fi
    if ! cmp -s linux.txt windows-stdout.txt; then echo "FAIL: $options: standard output differs"; failed=1; fi
    # Declarations alone (c-header) list no bytes to read back.
    if [[ $options != "-f c-header" ]]; then
        run_windows -r "${opts[@]}" windows.txt -o back.bin
        if ! cmp -s in.bin back.bin; then echo "FAIL: $options: read back differs"; failed=1; fi
    fi
    echo "ok: $options ($(stat -c %s linux.txt) bytes)"
done
exit $failed
