#!/usr/bin/env bash
# Without a display, or with one named that nobody answers for, the program says so and
# points at the command-line converter.
# Usage: without_display.sh PROGRAM
set -uo pipefail

check() {
    local what="$1"; shift
    local output status
    output=$("$@" 2>&1)
    status=$?
    [[ $status == 1 ]] || { echo "FAIL ($what): exit status $status, expected 1: $output"; exit 1; }
    grep -q "no display" <<<"$output" || { echo "FAIL ($what): no word of the display: $output"; exit 1; }
    grep -q "tarnwell-convert " <<<"$output" || { echo "FAIL ($what): no pointer to tarnwell-convert: $output"; exit 1; }
    grep -q "plugin" <<<"$output" && { echo "FAIL ($what): Qt's plugin report shows: $output"; exit 1; }
    echo "ok ($what): $output"
}

check "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1"
# A display number no server listens on.
check "unreachable display" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 "$1"
