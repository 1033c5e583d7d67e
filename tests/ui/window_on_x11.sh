#!/usr/bin/env bash
# Starts the real program on a private X server and checks its window as the window manager
# sees it: exact title, fixed client size, centred, no maximise button, the window class.
# Usage: window_on_x11.sh PROGRAM CAPTION
set -uo pipefail
program=$(realpath "$1")
caption=$2
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

start_x_server
start_program "$program"
window=$(find_window "$caption") || exit 1

title=$(xprop -id "$window" _NET_WM_NAME)
[[ $title == "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ]] || die "title: $title"

info=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[[ $width == 350 && $height == 207 ]] || die "client area is ${width}x${height}, not 350x207"
# Centred on the 1024x768 screen (no window manager, so no frame).
[[ $left == 337 && $top == 280 ]] || die "window at $left,$top, not centred at 337,280"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 350 by 207" <<<"$hints" || die "no fixed minimum size: $hints"
grep -q "maximum size: 350 by 207" <<<"$hints" || die "no fixed maximum size: $hints"

# Motif hints: functions and decorations without maximise, with minimise.
read -r _ _ flags functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | tr -d ',')
((functions & 16)) && die "the window offers to maximise (functions $functions)"
((decorations & 64)) && die "the window shows a maximise button (decorations $decorations)"
((functions & 8)) || die "the window does not offer to minimise (functions $functions)"

wm_class=$(xprop -id "$window" WM_CLASS)
[[ $wm_class == 'WM_CLASS(STRING) = "tarnwell-converter", "tarnwell-converter"' ]] ||
    die "window class: $wm_class"

kill -0 "$APP_PID" || die "the program ended on its own"
echo "window $window: '$title', ${width}x${height} at $left,$top, $wm_class"
