#!/usr/bin/env bash
# Runs a Windows program under Wine, in Wine prefixes of its own, and exits with its status.
#
#   wine.sh [--prefix DIR] PROGRAM.exe [ARG...]
#   wine.sh [--prefix DIR] --boot     make the prefixes ready, then run nothing
#   wine.sh [--prefix DIR] --stop     end the prefixes' wine servers and their programs
#
# DIR is --prefix, else $TARNWELL_WINEPREFIX, else ./wine-prefix; never ~/.wine. CMake's
# toolchain (cmake/toolchains/mingw-w64-x86_64.cmake) names one in the build tree, so
# CTest, try_run and custom commands all share it. DIR holds two prefixes made by one boot:
# DIR/display for callers with an X display and DIR/headless for callers without one. One
# prefix cannot serve both: its desktop process takes the display of whichever program
# started it, and a desktop started without one refuses every later window, until the
# prefix's wine server ends.
#
# Starting a Windows process costs a fraction of a second while the prefix's wine server
# is up and seconds when it is not, so the server is started once and kept for
# $TARNWELL_WINESERVER_PERSIST seconds (default 600) after its last program ends.
set -euo pipefail

dir="${TARNWELL_WINEPREFIX:-}"
action=run
while (($#)); do
    case "$1" in
        --prefix) dir="$2"; shift 2 ;;
        --prefix=*) dir="${1#--prefix=}"; shift ;;
        --boot) action=boot; shift ;;
        --stop) action=stop; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [[ $action == run && $# -eq 0 ]]; then
    echo "usage: $0 [--prefix DIR] PROGRAM.exe [ARG...] | --boot | --stop" >&2
    exit 2
fi
[[ -n $dir ]] || dir="$PWD/wine-prefix"
[[ $dir == /* ]] || dir="$PWD/$dir"

die() { echo "wine.sh: $*" >&2; exit 125; }

# The 64-bit loader: Debian keeps it in Wine's library folder, off PATH (/usr/bin/wine is
# a script that picks a loader and warns when wine32 is missing).
loader=
for c in "${TARNWELL_WINE:-}" /usr/lib/wine/wine64 /usr/lib64/wine/wine64 \
         /usr/lib/x86_64-linux-gnu/wine/wine64 /opt/wine-stable/bin/wine64; do
    if [[ -n $c && -f $c && -x $c ]]; then loader="$c"; break; fi
done
[[ -n $loader ]] || loader="$(command -v wine64 2>/dev/null)" ||
    die "no 64-bit Wine loader found (apt-get install wine64, or set TARNWELL_WINE)"
server="${WINESERVER:-}"
if [[ -z $server ]]; then
    for c in "${loader%/*}/wineserver64" "${loader%/*}/wineserver"; do
        if [[ -f $c && -x $c ]]; then server="$c"; break; fi
    done
    [[ -n $server ]] || server="$(command -v wineserver 2>/dev/null)" ||
        die "no wineserver found beside $loader (set WINESERVER)"
fi

export WINESERVER="$server" WINEARCH=win64
export WINEDEBUG="${TARNWELL_WINEDEBUG:--all}"
# No Mono or Gecko install prompts, and no menu entries or file associations written into
# the user's desktop.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

if [[ $action == stop ]]; then
    for kind in display headless; do
        [[ -d $dir/$kind ]] && WINEPREFIX="$dir/$kind" "$server" -k 2>/dev/null || true
    done
    exit 0
fi

# The prefixes are used only once their boot has finished (the stamp); a boot that was
# killed half-way is done again. The lock keeps parallel callers from booting twice.
stamp="$dir/.booted"
if [[ ! -e $stamp ]]; then
    mkdir -p "$dir"
    exec 9>"$dir/.lock"
    flock 9
    if [[ ! -e $stamp ]]; then
        for kind in display headless; do
            [[ -d $dir/$kind ]] && WINEPREFIX="$dir/$kind" "$server" -k 2>/dev/null || true
            rm -rf "${dir:?}/$kind"
        done
        log="$dir/boot.log"
        # Headless, whatever the caller's display: the boot opens no window.
        if ! WINEPREFIX="$dir/headless" env -u DISPLAY -u WAYLAND_DISPLAY \
                "$loader" wineboot --init >"$log" 2>&1; then
            cat "$log" >&2
            die "booting the Wine prefix $dir/headless failed"
        fi
        # Its server and services end before the prefix is copied, so the copy is whole
        # and no process keeps the boot's missing display.
        WINEPREFIX="$dir/headless" "$server" -w
        # The user's folders (Desktop, Documents, ...) are links into the real home; a
        # program under test gets folders of its own instead.
        find "$dir/headless/drive_c/users" -type l -lname '/*' -print0 |
            while IFS= read -r -d '' link; do rm "$link"; mkdir "$link"; done
        cp -a "$dir/headless" "$dir/display"
        touch "$stamp"
    fi
    exec 9>&-
fi
[[ $action == boot ]] && exit 0

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    kind=display
else
    kind=headless
fi
export WINEPREFIX="$dir/$kind"

# Wine's long-lived processes (its services) inherit the standard streams of the program
# that starts them. Left to a program under test, they would hold its output pipe open for
# as long as the server lives, and CTest would wait for them. So they are started here, on
# /dev/null, when the server is new; the lock makes one caller do it while the others wait,
# and none of them may inherit the lock.
exec 9>"$dir/.lock"
flock 9
# Exit status 0: this call started the server; with one already running it just leaves.
if "$server" -p"${TARNWELL_WINESERVER_PERSIST:-600}" </dev/null >/dev/null 2>&1 9>&-; then
    "$loader" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 9>&- || true
fi
exec 9>&-

exec "$loader" "$@"
