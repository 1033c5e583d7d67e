#!/usr/bin/env bash
# Starts the staged window program the way a desktop does, through its desktop entry,
# on a private X server; checks that its window appears and belongs to the entry, then
# closes it.
# Usage: launch_from_desktop_entry.sh ROOT CLOSE_WINDOW
#   ROOT: the staged prefix, holding bin/ and share/; CLOSE_WINDOW: the helper that closes
#   a window by its id.
set -uo pipefail
root=$1 close_window=$2
entry=$root/share/applications/tarnwell-converter.desktop
caption="Tarnwell Converter v1.2"

work=$(mktemp -d)
xvfb_pid=
app_pid=

running() {
    # An orphan that nobody reaps stays a zombie: that counts as ended.
    [[ -n $1 && -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]
}

cleanup() {
    running "$app_pid" && kill "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

die() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to SECONDS for COMMAND to succeed.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

# The server picks a free display and writes its number once it accepts clients.
# Without -noreset the server resets whenever its last client leaves, refusing clients meanwhile.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
display=$(head -n1 "$work/display")
export DISPLAY=:$display

# Only the staged tree may supply the entry and the program.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_DIRS=$root/share PATH=$root/bin:$PATH
export NO_AT_BRIDGE=1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DESKTOP_STARTUP_ID

gtk-launch tarnwell-converter >"$work/launch.log" 2>&1 || die "gtk-launch failed: $(cat "$work/launch.log")"

find_window() {
    window=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n1)
    [[ -n $window ]]
}
wait_for 30 find_window || die "no window named '$caption' appeared; launch output: $(cat "$work/launch.log")"

app_pid=$(xdotool getwindowpid "$window") || die "the window does not give its process"
started=$(readlink "/proc/$app_pid/exe")
[[ $started -ef $root/bin/tarnwell-converter ]] || die "the window belongs to $started, not to the staged program"

# A desktop groups the window under the entry whose StartupWMClass is the window's class.
wm_class=$(xprop -id "$window" WM_CLASS) || die "the window has no WM_CLASS"
startup_wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ $wm_class == *"\"$startup_wm_class\""* ]] ||
    die "StartupWMClass '$startup_wm_class' does not match the window's $wm_class"

"$close_window" "$window" || die "could not ask the window to close"
ended() { ! running "$app_pid"; }
wait_for 10 ended || die "the program did not end after its window was closed"
echo "the entry started $started; its window appeared with $wm_class and closed"
