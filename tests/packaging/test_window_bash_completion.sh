#!/usr/bin/env bash
# Sources the window program's installed bash completion and asks it for replies, as bash
# does on Tab.
# Usage: test_window_bash_completion.sh COMPLETION_FILE
set -uo pipefail
export LC_ALL=C
completion=$1
failures=0

# shellcheck source=/dev/null
source "$completion" || exit 1
registration=$(complete -p tarnwell-converter 2>/dev/null) || {
    echo "FAIL: sourcing $completion registers nothing for tarnwell-converter" >&2
    exit 1
}
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registration")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir images
touch input.bin logo.png "with blank.bin" -- -dash.bin

# Replies for the last word of WORDS, sorted, one line, "|" between them.
replies() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" tarnwell-converter "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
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

# want                                  words, the last one being completed
check "--help|--version"                tarnwell-converter -
check "--version"                       tarnwell-converter --v
check "images|input.bin"                tarnwell-converter i
check "with blank.bin"                  tarnwell-converter w
# One file at most.
check ""                                tarnwell-converter logo.png i
check ""                                tarnwell-converter --help i
# After "--" a name beginning with a dash is a file.
check "-dash.bin"                       tarnwell-converter -- -d
check ""                                tarnwell-converter -- logo.png i

((failures == 0)) || exit 1
echo "the window's bash completion gives the expected replies"
