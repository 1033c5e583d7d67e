#!/usr/bin/env bash
# Sources the installed bash completion and asks it for replies, as bash does on Tab.
# Usage: test_bash_completion.sh COMPLETION_FILE PROGRAM
set -uo pipefail
export LC_ALL=C
completion=$1 program=$2
failures=0

# shellcheck source=/dev/null
source "$completion" || exit 1
registration=$(complete -p tarnwell-convert 2>/dev/null) || {
    echo "FAIL: sourcing $completion registers nothing for tarnwell-convert" >&2
    exit 1
}
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registration")

# Files to offer, in a folder of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir images
touch input.bin logo.png "with blank.bin"

# Replies for the last word of WORDS, sorted, one line, "|" between them.
replies() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" tarnwell-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd'|'
}

check() {
    local want=$1
    shift
    local got
    got=$(replies "$@")
    if [[ $got != "$want" ]]; then
        echo "FAIL: completing [$*]: want '$want', got '$got'" >&2
        failures=$((failures + 1))
    fi
}

# want                                           words, the last one being completed
check "--default-output|--format=|--help|--name=|--no-clobber|--output=|--prefix=|--print-name|--reverse|--version|-N|-O|-f|-n|-o|-p|-r" \
                                                tarnwell-convert -
check "--default-output|--format=|--help|--name=|--no-clobber|--output=|--prefix=|--print-name|--reverse|--version" \
                                                tarnwell-convert --
check "--default-output"                        tarnwell-convert --d
check "--format="                               tarnwell-convert --f
check "c|c-array|c-string|cpp|csharp|dec|go|hex|java|js|pascal|python|rust" \
                                                tarnwell-convert -f ""
check "dec"                                     tarnwell-convert --format d
# "=" as a word break (bash's default) and without it.
check "c|c-array|c-string|cpp|csharp|dec|go|hex|java|js|pascal|python|rust" \
                                                tarnwell-convert --format = ""
check "hex"                                     tarnwell-convert --format = h
check "--format=hex"                            tarnwell-convert --format=h
check ""                                        tarnwell-convert -p ""
check ""                                        tarnwell-convert --prefix = ""
check "images|input.bin"                        tarnwell-convert -o i
check "with blank.bin"                          tarnwell-convert -f dec -o w
check "images|input.bin"                        tarnwell-convert -O i
check "logo.png"                                tarnwell-convert -f c -p 0x l
check "images|input.bin"                        tarnwell-convert -f hex -- i
check "--reverse"                               tarnwell-convert --r
check "logo.png"                                tarnwell-convert -O input.bin l
check "images|input.bin"                        tarnwell-convert -r -f c -o out.bin i
# Shortened long options and bundled short ones, as getopt_long takes them.
check "c|c-array|c-string|cpp|csharp|dec|go|hex|java|js|pascal|python|rust" \
                                                tarnwell-convert -Of ""
check "dec"                                     tarnwell-convert -rnf d
check "c|c-array|c-string|cpp|csharp|dec|go|hex|java|js|pascal|python|rust" \
                                                tarnwell-convert --form = ""
check "--form=dec"                              tarnwell-convert --form=d
check "c|c-array|c-string|cpp|csharp|dec|go|hex|java|js|pascal|python|rust" \
                                                tarnwell-convert --fo ""
check "images|input.bin"                        tarnwell-convert -no i
check "images|input.bin"                        tarnwell-convert --out = i
check ""                                        tarnwell-convert -rp ""
check "--name=|--no-clobber"                    tarnwell-convert --n
check "--no-clobber"                            tarnwell-convert --no
check "c|c-array|c-string|cpp|csharp"         tarnwell-convert -f c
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
