#!/usr/bin/env bash
# Drives the real program through its real dialogs on a private X server: browses to a file
# that does not exist yet, converts a typed path onto an existing file through the save
# dialog, answers No, and checks the bytes written; then tries a missing input and checks
# the error box's caption and text.
# Usage: convert_on_x11.sh PROGRAM CAPTION [PLATFORM_THEME]
#   CAPTION: the main window's caption.
#   PLATFORM_THEME: a Qt platform theme such as gtk3, which offers the desktop's own dialogs;
#   the program must still get dialogs that neither check existence nor ask to overwrite.
set -uo pipefail
program=$(realpath "$1")
caption=$2
theme=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

save_title="Choose where to save output file"
# Client coordinates of the controls (the layout's, at 96 dpi).
input_box=(111 44)
browse_button=(288 44)
convert_button=(288 97)

# Opens the save dialog with Convert and selects the proposed name, which X11 then holds as
# the primary selection.
open_save_dialog() {
    click_at "$window" "${convert_button[@]}"
    save_dialog=$(find_window "$save_title") || exit 1
    focus "$save_dialog"
    xdotool key ctrl+a
}

# Types PATH into the focused dialog over what it holds and confirms it.
confirm_name() {
    xdotool key ctrl+a
    type_text "$1"
    xdotool key Return
}

start_x_server
mkdir -p "$WORK/files"
printf '\x00\x0a\xffA' >"$WORK/files/in.bin"
printf 'an older and longer content' >"$WORK/files/out.txt"
cd "$WORK/files" || die "no scratch folder"
start_program "$program" "$theme"
window=$(find_window "$caption") || exit 1
if [[ -n $theme ]]; then
    grep -q "libq$theme" "/proc/$APP_PID/maps" || die "the $theme platform theme was not loaded"
fi
focus "$window"

# Browse accepts a file that does not exist, in a folder that does not either.
click_at "$window" "${browse_button[@]}"
open_dialog=$(find_window "Open") || exit 1
focus "$open_dialog"
confirm_name "$WORK/files/new folder/not yet.bin"
wait_for 10 window_gone "Open" || die "the open dialog did not take a file that does not exist"
open_save_dialog
wait_for 5 eval '[[ $(xclip -o -selection primary 2>/dev/null) == "Hex_not yet.txt" ]]' ||
    die "save dialog proposed '$(xclip -o -selection primary 2>&1)' after Browse"
xdotool key Escape
wait_for 10 window_gone "$save_title" || die "the save dialog did not close on Escape"

# Convert a typed path onto an existing file: replaced without a question.
click_at "$window" "${input_box[@]}"
xdotool key ctrl+a
type_text "$WORK/files/in.bin"
open_save_dialog
confirm_name "$WORK/files/out.txt"
box=$(find_window "File Converted") || exit 1
focus "$box"
xdotool key n
wait_for 10 window_gone "File Converted" || die "the success box did not close on No"
[[ $(cat "$WORK/files/out.txt") == "000AFF41" ]] ||
    die "output holds '$(cat "$WORK/files/out.txt")', expected 000AFF41"

# A missing input: the error box, with the application's title as caption.
focus "$window"
click_at "$window" "${input_box[@]}"
xdotool key ctrl+a
type_text "$WORK/files/missing.bin"
open_save_dialog
confirm_name "$WORK/files/out2.txt"
error_box=$(find_window "Quenlow Converter") || exit 1
# A triple click selects the message; X11 hands it over as the primary selection.
xdotool mousemove --sync --window "$error_box" 150 20 click --repeat 3 --delay 80 1
expected="Cannot open file \"$WORK/files/missing.bin\". No such file or directory."
wait_for 5 eval '[[ $(xclip -o -selection primary 2>/dev/null) == "$expected" ]]' ||
    die "error box says '$(xclip -o -selection primary 2>&1)', expected '$expected'"
focus "$error_box"
xdotool key Return
wait_for 10 window_gone "Quenlow Converter" || die "the error box did not close on OK"

[[ -e $WORK/files/out2.txt ]] && die "a failed conversion left an output file"
kill -0 "$APP_PID" 2>/dev/null || die "the program ended after the error"
find_window "$caption" >/dev/null || exit 1
echo "converted through the real dialogs${theme:+ under the $theme theme}; the error box said: $expected"
