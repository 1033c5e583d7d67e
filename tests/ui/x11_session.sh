# Sourced by the end-to-end tests: a private X server and the helpers to drive the program.
# Sets DISPLAY, WORK (a scratch folder, removed at exit) and APP_PID once started.

WORK=$(mktemp -d)
XVFB_PID=
APP_PID=
WM_PID=

session_cleanup() {
    [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [[ -n $WM_PID ]] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap session_cleanup EXIT

die() {
    echo "FAIL: $*" >&2
    if [[ -n $APP_PID && -n ${DISPLAY:-} ]]; then
        local id
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            echo "  window up: '$(xdotool getwindowname "$id" 2>/dev/null)'" >&2
        done
        echo "  keyboard focus on window $(xdotool getwindowfocus 2>/dev/null)" >&2
    fi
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

# Starts Xvfb on a free display. Not -displayfd: that always takes the lowest free number,
# so a server starting as another test's server on that number shuts down can lose its socket
# to the one going away. A random number well away from the usual ones avoids that.
start_x_server() {
    local attempt display
    for attempt in $(seq 1 20); do
        display=$((RANDOM % 900 + 100))
        [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]] && continue
        Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$WORK/xvfb.log" &
        XVFB_PID=$!
        # Ours only if it is still running once the display answers.
        if wait_for 10 xdpyinfo -display ":$display" >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null; then
            export DISPLAY=:$display
            break
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    [[ -n $XVFB_PID ]] || die "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    # Keep the program's settings, caches and runtime files inside the scratch folder.
    mkdir -p "$WORK/home" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache
    export XDG_RUNTIME_DIR=$WORK/runtime NO_AT_BRIDGE=1
    unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY SESSION_MANAGER
}

# Starts PROGRAM, under the platform theme THEME if one is given (say gtk3, as on a desktop),
# with any further ARGUMENTS.
start_program() {
    local program=$1 theme=${2:-}
    shift $(($# < 2 ? $# : 2))
    QT_QPA_PLATFORMTHEME=$theme "$program" "$@" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
}

# Whether process PID still runs; a child nobody has waited for yet counts as ended.
running() {
    [[ -n $1 && -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]
}

# A small window manager (openbox), for title bars, Alt+F4 and the focus a desktop gives.
# openbox keeps a maximise button even on fixed-size windows (it ignores that part of the
# Motif hints on purpose), where the desktops' window managers drop it: leave it out here.
start_window_manager() {
    command -v openbox >/dev/null || die "openbox is needed (apt-get install openbox)"
    sed 's|<titleLayout>.*</titleLayout>|<titleLayout>NLIC</titleLayout>|' /etc/xdg/openbox/rc.xml \
        >"$WORK/openbox-rc.xml"
    openbox --sm-disable --config-file "$WORK/openbox-rc.xml" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        die "openbox did not start: $(cat "$WORK/openbox.log")"
}

# Prints the id of the visible window whose title is exactly TITLE, waiting up to 20 s.
find_window() {
    local title=$1 id=
    # xdotool matches a regular expression; titles here hold no special characters but ".".
    local pattern="^${title//./\\.}\$"
    wait_for 20 eval 'id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1); [[ -n $id ]]' ||
        die "no window titled '$title' appeared; program output: $(cat "$WORK/program.log")"
    echo "$id"
}

window_gone() {
    ! xdotool search --onlyvisible --name "^${1//./\\.}\$" >/dev/null 2>&1
}

# Without a window manager nobody gives the keyboard to a window: give it ourselves.
focused() {
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]
}

focus() {
    xdotool windowfocus --sync "$1"
    wait_for 10 focused "$1"
}

# Answers the box titled TITLE with KEY and waits until it has gone.
answer_box() {
    local box
    box=$(find_window "$1") || exit 1
    focus "$box"
    xdotool key "$2"
    wait_for 10 window_gone "$1" || die "the box '$1' did not close"
}

type_text() {
    xdotool type --delay 15 -- "$1"
}

# Clicks at X,Y inside WINDOW.
click_at() {
    xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

# The text a message box puts on the clipboard on Ctrl+C: its caption, text and buttons.
copy_message_box() {
    focus "$1"
    xdotool key ctrl+c
    wait_for 5 eval 'xclip -o -selection clipboard >"$WORK/clipboard" 2>/dev/null && [[ -s $WORK/clipboard ]]' ||
        die "the message box gave nothing to the clipboard"
    cat "$WORK/clipboard"
}
