#!/usr/bin/env bash
# Takes the screenshots of the window and its main flows for the docs, on a private X server
# with a small window manager (openbox) for the title bars. Not a test.
# Usage: take_screenshots.sh PROGRAM OUTPUT_FOLDER
set -uo pipefail
program=$(realpath "$1")
out=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
command -v import >/dev/null || die "ImageMagick's import is needed (apt-get install imagemagick)"

# The caption carries the major and minor version of the build the program comes from.
cache=$(dirname "$program")/../CMakeCache.txt
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache" 2>/dev/null)
[[ -n $version ]] || die "no CMakeCache.txt with the project's version beside $program"
caption="Tarnwell Converter v$(cut -d. -f1-2 <<<"$version")"
input_box=(111 44)
convert_button=(288 97)
about_button=(288 134)

# Saves WINDOW with its title bar as NAME.png.
shoot() {
    sleep 0.6
    import -silent -frame -window "$1" "$out/$2.png" || die "could not capture $2"
    echo "$out/$2.png"
}

start_x_server
start_window_manager
# A tidy folder of its own, since the save dialog and the error box show its full path.
files=/tmp/tarnwell-demo
[[ -e "$files" ]] && die "$files is in the way: move it aside first"
trap 'rm -rf "$files"; session_cleanup' EXIT
mkdir -p "$files/pictures" "$files/videos"
head -c 3000 /dev/urandom >"$files/pictures/logo.png"
# Sparse: a long conversion that costs no disk, to /dev/null.
truncate -s 2000000000 "$files/videos/holiday.mov"
cd "$files" || die "no scratch folder"
start_program "$program"
window=$(find_window "$caption") || exit 1
focus "$window"
# A path relative to the current folder reads better than the scratch folder's name.
type_text "pictures/logo.png"
xdotool key Tab Tab Tab Down   # to Dec
xdotool mousemove 0 0
shoot "$window" main-window

click_at "$window" "${convert_button[@]}"
dialog=$(find_window "Choose where to save output file") || exit 1
shoot "$dialog" save-dialog
focus "$dialog"
xdotool key Return
box=$(find_window "File Converted") || exit 1
shoot "$box" converted-box
answer_box "File Converted" n

click_at "$window" "${about_button[@]}"
box=$(find_window "Vellicor Tarnwell Converter") || exit 1
shoot "$box" about-box
answer_box "Vellicor Tarnwell Converter" n

click_at "$window" "${input_box[@]}"
xdotool key ctrl+a
type_text "pictures/missing.png"
click_at "$window" "${convert_button[@]}"
dialog=$(find_window "Choose where to save output file") || exit 1
focus "$dialog"
xdotool key Return
box=$(find_window "Quenlow Converter") || exit 1
shoot "$box" error-box
answer_box "Quenlow Converter" Return

# A long conversion: the progress dialog over the window, whose controls wait disabled.
click_at "$window" "${input_box[@]}"
xdotool key ctrl+a
type_text "videos/holiday.mov"
click_at "$window" "${convert_button[@]}"
dialog=$(find_window "Choose where to save output file") || exit 1
focus "$dialog"
xdotool key ctrl+a
type_text "/dev/null"
xdotool key Return
progress=$(find_window "Converting holiday.mov…") || exit 1
sleep 0.8
# Both windows with their frames, cut from the screen together.
read -r left top right bottom < <(for id in "$window" "$progress"; do xwininfo -frame -id "$id"; done |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
         /Height:/ {h=$2; if (!n++ || x<l) l=x; if (n==1 || y<t) t=y; if (x+w>r) r=x+w; if (y+h>b) b=y+h}
         END {print l, t, r, b}')
import -silent -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "$out/progress-dialog.png" || die "could not capture the progress dialog"
echo "$out/progress-dialog.png"
answer_box "File Converted" n
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null

# The window at twice the scale: glyphs, captions and layout as at 96 dpi, twice as large.
QT_SCALE_FACTOR=2 start_program "$program"
window=$(find_window "$caption") || exit 1
focus "$window"
xdotool mousemove 0 0
shoot "$window" main-window-scale2
