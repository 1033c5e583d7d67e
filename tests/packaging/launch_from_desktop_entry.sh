#!/usr/bin/env bash
# Starts the staged window program the way a desktop does, through its desktop entry and
# with a file to open, on a private X server; checks that its window appears, belongs to the
# entry and shows the file, then closes it.
# Usage: launch_from_desktop_entry.sh ROOT CLOSE_WINDOW CAPTION
#   ROOT: the staged prefix, holding bin/ and share/; CLOSE_WINDOW: the helper that closes
#   a window by its id; CAPTION: the main window's caption.
set -uo pipefail
root=$1 close_window=$2 caption=$3
entry=$root/share/applications/tarnwell-converter.desktop

source "$(dirname "${BASH_SOURCE[0]}")/../ui/x11_session.sh"

start_x_server
# Only the staged tree may supply the entry and the program.
export XDG_DATA_HOME=$WORK/home/.local/share XDG_DATA_DIRS=$root/share PATH=$root/bin:$PATH
unset DESKTOP_STARTUP_ID

# A file handed over as "Open With" does, with a blank in its name.
handed_over="$WORK/my logo.png"
: >"$handed_over"
# The session's own helpers report the program's output from here.
gtk-launch tarnwell-converter "$handed_over" >"$WORK/program.log" 2>&1 ||
    die "gtk-launch failed: $(cat "$WORK/program.log")"
window=$(find_window "$caption") || exit 1

app_pid=$(xdotool getwindowpid "$window") || die "the window does not give its process"
started=$(readlink "/proc/$app_pid/exe")
[[ $started -ef $root/bin/tarnwell-converter ]] || die "the window belongs to $started, not to the staged program"

# A desktop groups the window under the entry whose StartupWMClass is the window's class.
wm_class=$(xprop -id "$window" WM_CLASS) || die "the window has no WM_CLASS"
startup_wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ $wm_class == *"\"$startup_wm_class\""* ]] ||
    die "StartupWMClass '$startup_wm_class' does not match the window's $wm_class"

# The entry's %f put the file into the input box; a select-all there hands it to X11's
# primary selection.
focus "$window"
click_at "$window" 111 44
xdotool key ctrl+a
wait_for 5 eval '[[ $(xclip -o -selection primary 2>/dev/null) == "$handed_over" ]]' ||
    die "the input box holds '$(xclip -o -selection primary 2>&1)', not the file handed over"

"$close_window" "$window" || { kill "$app_pid"; die "could not ask the window to close"; }
ended() { ! running "$app_pid"; }
wait_for 10 ended || { kill "$app_pid"; die "the program did not end after its window was closed"; }
echo "the entry started $started; its window appeared with $wm_class and closed"
