#!/usr/bin/env bash
# Proves the Windows tool chain end to end, by hand (not part of CTest):
#   - builds smoke_window.exe and smoke_test.exe with the MinGW toolchain file against the
#     cached Qt (scripts/windows/build-qt.sh, run first: it returns at once when cached);
#   - checks that no program or Qt DLL needs MinGW's runtime DLLs;
#   - runs the QtTest program under Wine offscreen without a display, and on the windows
#     platform plugin under Xvfb;
#   - gathers the window program with exactly the Qt DLLs and plugins it needs into a
#     folder of its own (the future portable zip), runs it from there under Xvfb, takes a
#     screenshot, and shows that each plugin in it is needed.
#
#   bash scripts/windows/smoke/run.sh [WORK_DIR]     (default /tmp/tarnwell-windows-smoke)
#
# Ends with "N passed, M failed"; exit status 1 if any check failed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
work="${1:-${TMPDIR:-/tmp}/tarnwell-windows-smoke}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
wine="$root/scripts/windows/wine.sh"
objdump=x86_64-w64-mingw32-objdump
export TARNWELL_WINEPREFIX="$work/wine-prefix"

passed=0
failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

xvfb_pid=
cleanup() {
    "$wine" --stop || true
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

# Polls CONDITION (a command) every tenth of a second for up to SECONDS.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

qt="$(bash "$root/scripts/windows/build-qt.sh" | tail -n 1)"
echo "Qt: $qt"

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DTARNWELL_QT_MINGW_DIR="$qt" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
nice -n 10 cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
bin="$work/build"

# The DLLs a PE file imports, lower-cased, one a line.
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'; }

# 1. No MinGW runtime DLL anywhere: libgcc, libstdc++ and winpthread are linked in.
runtime_dlls='^(libstdc\+\+-6|libgcc_s_seh-1|libwinpthread-1|zlib1)\.dll$'
for f in "$bin/smoke_window.exe" "$bin/smoke_test.exe" "$qt"/bin/*.dll \
         "$qt"/plugins/*/*.dll; do
    if bad="$(imports "$f" | grep -E "$runtime_dlls")"; then
        fail "$(basename "$f") imports $(echo $bad)"
    fi
done
[[ $failed == 0 ]] && pass "no program, Qt DLL or plugin imports a MinGW runtime DLL"

"$wine" --boot
system32="$work/wine-prefix/headless/drive_c/windows/system32"
is_system_dll() { [[ -n "$(find "$system32" -maxdepth 1 -iname "$1" -print -quit)" ]]; }

# 2. The QtTest program, offscreen, with no display at all: the widget tests' setting.
# The offscreen plugin reads fonts from a folder: Wine's own (Tahoma and the rest).
win_path() { local p="${1//\//\\}"; echo "Z:$p"; }
if env -u DISPLAY -u WAYLAND_DISPLAY WINEPATH="$(win_path "$qt/bin")" \
        QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR="$(win_path /usr/share/wine/fonts)" \
        timeout 300 "$wine" "$bin/smoke_test.exe" >"$work/test-offscreen.log" 2>&1; then
    pass "smoke_test.exe offscreen, no display: $(grep -a '^Totals' "$work/test-offscreen.log" | tr -d '\r')"
else
    fail "smoke_test.exe offscreen (exit $?):"; cat "$work/test-offscreen.log"
fi

# A private X server for the windows platform plugin and the screenshot.
exec 7>"$work/xvfb.display"
Xvfb -displayfd 7 -screen 0 640x360x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 7>&-
wait_for 30 test -s "$work/xvfb.display" || { cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/xvfb.display")"

# 3. The same tests on the windows platform plugin, drawn on the X server through Wine.
if WINEPATH="$(win_path "$qt/bin")" timeout 300 "$wine" "$bin/smoke_test.exe" \
        >"$work/test-windows.log" 2>&1; then
    pass "smoke_test.exe on the windows platform: $(grep -a '^Totals' "$work/test-windows.log" | tr -d '\r')"
else
    fail "smoke_test.exe on the windows platform (exit $?):"; cat "$work/test-windows.log"
fi

# 4. The window program in a folder of its own with exactly what it needs: the Qt DLLs
# its imports reach, the windows platform plugin and the native style (and theirs).
dist="$work/dist"
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/styles"
cp "$bin/smoke_window.exe" "$dist/"
cp "$qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
unknown=()
pending=("$dist/smoke_window.exe" "$dist/platforms/qwindows.dll" "$dist/styles/qwindowsvistastyle.dll")
while ((${#pending[@]})); do
    f="${pending[0]}"
    pending=("${pending[@]:1}")
    while read -r dll; do
        [[ -n "$(find "$dist" -maxdepth 1 -iname "$dll" -print -quit)" ]] && continue
        qt_dll="$(find "$qt/bin" -maxdepth 1 -iname "$dll" -print -quit)"
        if [[ -n $qt_dll ]]; then
            cp "$qt_dll" "$dist/"
            pending+=("$dist/$(basename "$qt_dll")")
        elif ! is_system_dll "$dll"; then
            unknown+=("$dll (from $(basename "$f"))")
        fi
    done < <(imports "$f")
done
if ((${#unknown[@]})); then
    fail "imports that are neither Qt's nor Windows': ${unknown[*]}"
else
    pass "every import is a Qt DLL gathered into dist/ or a Windows system DLL"
fi
(cd "$dist" && find . -type f | sed 's|^\./||' | sort) >"$work/dist.txt"
echo "The window program's folder ($(du -sh "$dist" | cut -f1)):"
(cd "$dist" && find . -type f -printf '  %P  %s bytes\n' | sort)

# Runs dist/smoke_window.exe until it reports; takes the screenshot to $1 if given.
run_window() {
    local shot="${1:-}" ready="$work/window.ready" quit="$work/window.quit" pid status
    rm -f "$ready" "$quit"
    (cd "$work" && exec env -u WINEPATH -u QT_PLUGIN_PATH timeout 300 "$wine" \
        "$dist/smoke_window.exe" --ready "$(win_path "$ready")" --quit "$(win_path "$quit")" \
        --expect-platform windows --expect-style windowsvista) >"$work/window.log" 2>&1 &
    pid=$!
    # Until it reports or ends; one that does neither (a message box) is ended.
    if wait_for 120 ready_or_gone "$ready" "$pid" && [[ -e $ready && -n $shot ]]; then
        import -display "$DISPLAY" -window root "$shot"
    fi
    touch "$quit"
    [[ -e $ready ]] || kill "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    return "$status"
}
ready_or_gone() { [[ -e $1 ]] || ! kill -0 "$2" 2>/dev/null; }

if run_window "$work/window.png"; then
    pass "dist/smoke_window.exe on its own: $(tr -d '\r' <"$work/window.ready")"
else
    fail "dist/smoke_window.exe (exit $?): $(cat "$work/window.log" "$work/window.ready" 2>/dev/null)"
fi
if [[ -s $work/window.png ]]; then
    colours="$(convert "$work/window.png" -format '%k' info:)"
    if ((colours > 16)); then
        pass "screenshot $work/window.png ($colours colours)"
    else
        fail "screenshot $work/window.png is nearly blank ($colours colours)"
    fi
else
    fail "no screenshot"
fi

# 5. Each plugin in the folder is needed: without the platform plugin the program cannot
# start, without the style it is not the native one.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    mv "$dist/$plugin" "$work/aside.dll"
    if run_window; then
        fail "dist/smoke_window.exe still passes without $plugin"
    else
        pass "without $plugin dist/smoke_window.exe fails: $(tr -d '\r' <"$work/window.log" | grep -v '^$' | head -n 1)"
    fi
    mv "$work/aside.dll" "$dist/$plugin"
done

echo "The window program needs: $(tr '\n' ' ' <"$work/dist.txt")"
echo "$passed passed, $failed failed"
((failed == 0))
