#!/usr/bin/env bash
# Takes a picture of the Windows window under Wine for the docs: the installed folder (as
# cmake --install makes it from BUILD_DIR) run in a Wine virtual desktop, where Wine draws
# the title bar and frame as Windows' classic theme does, on a private X server. Not a test.
#
#   bash scripts/windows/screenshot.sh BUILD_DIR OUTPUT.png
set -uo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/tests/ui/x11_session.sh"
command -v import >/dev/null || die "ImageMagick's import is needed (apt-get install imagemagick)"

prefix_dir="$build/wine-prefix-screenshot"
wine() { "$here/wine.sh" --prefix "$prefix_dir" "$@"; }
trap '"$here/wine.sh" --prefix "$prefix_dir" --stop; session_cleanup' EXIT

start_x_server
cmake --install "$build" --prefix "$WORK/stage" >/dev/null || die "cmake --install failed"
mkdir -p "$WORK/files"
head -c 3000 /dev/urandom >"$WORK/files/logo.png"
input=$(wine winepath -w "$WORK/files/logo.png" | tr -d '\r')
wine explorer "/desktop=Tarnwell,420x280" "$WORK/stage/tarnwell-converter.exe" "$input" \
    >"$WORK/program.log" 2>&1 &
APP_PID=$!
# The window lives inside the desktop's X window, unseen by xdotool: the desktop is waited
# for, then the window's start and first paint.
desktop=$(find_window "Tarnwell - Wine desktop") || exit 1
sleep 6
import -silent -window "$desktop" "$out" || die "could not capture the desktop"
echo "$out"
