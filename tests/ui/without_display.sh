#!/usr/bin/env bash
# Without any display the program says so and points at the command-line converter.
# Usage: without_display.sh PROGRAM
set -uo pipefail
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1)
status=$?
[[ $status == 1 ]] || { echo "FAIL: exit status $status, expected 1: $output"; exit 1; }
grep -q "no display" <<<"$output" || { echo "FAIL: no word of the display: $output"; exit 1; }
grep -q "tarnwell-convert " <<<"$output" || { echo "FAIL: no pointer to tarnwell-convert: $output"; exit 1; }
echo "ok: $output"
