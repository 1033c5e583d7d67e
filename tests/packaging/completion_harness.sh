# shellcheck shell=bash
# Sourced by the bash completion tests: loads a completion, asks it for replies as bash does
# on Tab, and compares them with those wanted. Counts the failures in $failures.
# Usage: source completion_harness.sh COMPLETION_FILE COMMAND
set -uo pipefail
export LC_ALL=C
completion=$1 command=$2
failures=0

# shellcheck source=/dev/null
source "$completion" || exit 1
registration=$(complete -p "$command" 2>/dev/null) || {
    echo "FAIL: sourcing $completion registers nothing for $command" >&2
    exit 1
}
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registration")

# Files to offer, in a folder of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Replies for the last word of WORDS, sorted, one line, "|" between them.
replies() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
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
