#!/usr/bin/env bash
# Sources the installed bash completion and asks it for replies, as bash does on Tab.
# Usage: test_bash_completion.sh COMPLETION_FILE PROGRAM
program=$2
# shellcheck source-path=SCRIPTDIR source=completion_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/completion_harness.sh" "$1" tarnwell-convert
mkdir images
touch input.bin logo.png "with blank.bin"

# want                                           words, the last one being completed
check "--align=|--default-output|--format=|--help|--len=|--name=|--no-clobber|--nul|--object-format=|--output=|--prefix=|--print-name|--reverse|--section=|--seek=|--size-and-end|--static|--version|-N|-O|-f|-l|-n|-o|-p|-r|-s" \
                                                tarnwell-convert -
check "--align=|--default-output|--format=|--help|--len=|--name=|--no-clobber|--nul|--object-format=|--output=|--prefix=|--print-name|--reverse|--section=|--seek=|--size-and-end|--static|--version" \
                                                tarnwell-convert --
check "--default-output"                        tarnwell-convert --d
check "--format="                               tarnwell-convert --f
check "c|c-array|c-header|c-string|cpp|csharp|dec|go|hex|incbin|java|js|pascal|python|rust" \
                                                tarnwell-convert -f ""
check "dec"                                     tarnwell-convert --format d
# "=" as a word break (bash's default) and without it.
check "c|c-array|c-header|c-string|cpp|csharp|dec|go|hex|incbin|java|js|pascal|python|rust" \
                                                tarnwell-convert --format = ""
check "hex"                                     tarnwell-convert --format = h
check "--format=hex"                            tarnwell-convert --format=h
check ""                                        tarnwell-convert -p ""
check ""                                        tarnwell-convert --prefix = ""
# Numbers and section names: nothing to offer, and no file names either.
check ""                                        tarnwell-convert -s ""
check ""                                        tarnwell-convert -f c-array -Ol ""
check ""                                        tarnwell-convert --align = ""
check ""                                        tarnwell-convert --section=""
check "--section="                              tarnwell-convert --sec
check "coff|elf|macho"                          tarnwell-convert -f incbin --object-format ""
check "--object-format=macho"                   tarnwell-convert --object-format=m
check "images|input.bin"                        tarnwell-convert -o i
check "with blank.bin"                          tarnwell-convert -f dec -o w
check "images|input.bin"                        tarnwell-convert -O i
check "logo.png"                                tarnwell-convert -f c -p 0x l
check "images|input.bin"                        tarnwell-convert -f hex -- i
check "--reverse"                               tarnwell-convert --r
check "logo.png"                                tarnwell-convert -O input.bin l
check "images|input.bin"                        tarnwell-convert -r -f c -o out.bin i
# Shortened long options and bundled short ones, as getopt_long takes them.
check "c|c-array|c-header|c-string|cpp|csharp|dec|go|hex|incbin|java|js|pascal|python|rust" \
                                                tarnwell-convert -Of ""
check "dec"                                     tarnwell-convert -rnf d
check "c|c-array|c-header|c-string|cpp|csharp|dec|go|hex|incbin|java|js|pascal|python|rust" \
                                                tarnwell-convert --form = ""
check "--form=dec"                              tarnwell-convert --form=d
check "c|c-array|c-header|c-string|cpp|csharp|dec|go|hex|incbin|java|js|pascal|python|rust" \
                                                tarnwell-convert --fo ""
check "images|input.bin"                        tarnwell-convert -no i
check "images|input.bin"                        tarnwell-convert --out = i
check ""                                        tarnwell-convert -rp ""
check "--name=|--no-clobber|--nul"              tarnwell-convert --n
check "--no-clobber"                            tarnwell-convert --no
check "c|c-array|c-header|c-string|cpp|csharp" tarnwell-convert -f c
check ""                                        tarnwell-convert -f rust -N ""
check ""                                        tarnwell-convert -f rust --na = ""

# The formats offered are those the program lists when it is given another.
listed=$("$program" -f '?' 2>&1 | sed -n "s/.*unknown format '?' (expected \(.*\))$/\1/p" |
    sed 's/ or /, /' | tr -d ' ' | tr ',' '\n' | sort | paste -sd'|')
check "$listed"                                 tarnwell-convert -f ""
[[ -n $listed ]] || { echo "FAIL: the program lists no formats" >&2; failures=$((failures + 1)); }

# Every long option the program lists in its help is offered.
offered="|$(replies tarnwell-convert --)|"
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    if [[ $offered != *"|$option|"* && $offered != *"|$option=|"* ]]; then
        echo "FAIL: completion does not offer $option" >&2
        failures=$((failures + 1))
    fi
done

((failures == 0)) || exit 1
echo "bash completion gives the expected replies"
