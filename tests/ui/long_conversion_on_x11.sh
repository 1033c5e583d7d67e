#!/usr/bin/env bash
# Drives the real program under a window manager through long conversions: FILE on the
# command line fills the input box; a 1 GiB conversion brings up the progress dialog while
# the window keeps repainting; Cancel leaves an existing output as it was and shows no box;
# Alt+F4, SIGTERM, SIGINT and SIGHUP during a conversion end the program within two seconds
# and leave nothing behind, but SIGTERM lets a text in place finish; after a restart the save dialog opens in the last output's folder.
# Inputs cost no disk: a sparse file, and pipes fed slowly from /dev/zero.
# Usage: long_conversion_on_x11.sh PROGRAM CAPTION
set -uo pipefail
program=$(realpath "$1")
caption=$2
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
command -v import >/dev/null || die "ImageMagick is needed (apt-get install imagemagick)"

save_title="Choose where to save output file"
input_box=(111 44)
convert_button=(288 97)
files=$WORK/files
FEEDER_PID=

stop_feeder() {
    [[ -n $FEEDER_PID ]] && kill "$FEEDER_PID" 2>/dev/null && wait "$FEEDER_PID" 2>/dev/null
    FEEDER_PID=
}
trap 'stop_feeder; session_cleanup' EXIT

# A named pipe at PATH fed with zeros, 64 KiB every 50 ms: a conversion of it runs until it
# is stopped, and writes little meanwhile.
slow_pipe() {
    stop_feeder
    rm -f "$1"
    mkfifo "$1"
    (while head -c 65536 /dev/zero; do sleep 0.05; done) >"$1" 2>/dev/null &
    FEEDER_PID=$!
}

# A named pipe at PATH that delivers 1 GiB of zeros in pieces of 32 MiB 0.15 s apart:
# converting it takes at least 4.8 s however fast the machine, and then ends.
paced_pipe() {
    stop_feeder
    rm -f "$1"
    mkfifo "$1"
    (for ((piece = 0; piece < 32; piece++)); do
        head -c 32M /dev/zero
        sleep 0.15
    done) >"$1" 2>/dev/null &
    FEEDER_PID=$!
}

# The text of the input box, read back through the primary selection.
input_box_text() {
    click_at "$window" "${input_box[@]}"
    xdotool key ctrl+a
    sleep 0.2
    xclip -o -selection primary 2>/dev/null
}

# Starts converting the path typed into the input box to OUTPUT through the save dialog.
convert_to() {
    local input=$1 output=$2
    focus_window "$window"
    click_at "$window" "${input_box[@]}"
    xdotool key ctrl+a
    type_text "$input"
    click_at "$window" "${convert_button[@]}"
    local dialog
    dialog=$(find_window "$save_title") || exit 1
    focus "$dialog"
    xdotool key ctrl+a
    type_text "$output"
    xdotool key Return
    wait_for 10 window_gone "$save_title" || die "the save dialog did not take $output"
}

# Gives WINDOW the focus through the window manager.
focus_window() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    wait_for 10 focused "$1"
}

no_box_follows() {
    sleep 1
    window_gone "File Converted" && window_gone "Quenlow Converter"
}

# How many pixels differ between two pictures.
pixels_differ() {
    compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1
}

start_x_server
start_window_manager
# The program's temporary folder, where nothing may be left; other programs share /tmp.
export TMPDIR=$WORK/tmp
mkdir -p "$files/outputs" "$files/closed" "$TMPDIR"
truncate -s 1G "$files/big one.bin"
printf 'AB' >"$files/small.bin"
printf 'old bytes' >"$files/existing.txt"

# A file manager hands the file over as a file:// URI.
start_program "$program" "" "file://${files// /%20}/big%20one.bin"
window=$(find_window "$caption") || exit 1
focus_window "$window"
[[ $(input_box_text) == "$files/big one.bin" ]] ||
    die "the input box holds '$(input_box_text)', not the file given on the command line"

# 1 GiB to /dev/null: the progress dialog comes up, the bar moves and the window repaints.
# The bytes come paced through a pipe, so the conversion outlasts the half second before
# the dialog on any machine.
import -silent -window "$window" "$WORK/before.png"
paced_pipe "$files/big feed"
convert_to "$files/big feed" /dev/null
progress=$(find_window "Converting big feed…") || exit 1
import -silent -window "$window" "$WORK/during.png"
import -silent -window "$progress" "$WORK/progress1.png"
changed=$(pixels_differ "$WORK/before.png" "$WORK/during.png")
((changed > 100)) || die "the window did not repaint its disabled controls ($changed pixels changed)"
# The size of a pipe is unknown: its bar is a busy one, which moves on its own.
bar_moved() {
    import -silent -window "$progress" "$WORK/progress2.png" 2>/dev/null &&
        (($(pixels_differ "$WORK/progress1.png" "$WORK/progress2.png") > 0))
}
wait_for 3 bar_moved || die "the progress bar did not move in 3 s"
answer_box "File Converted" n
window_gone "Converting big feed…" || die "the progress dialog stayed after the conversion"

# A small conversion into outputs/, the folder a restart must remember.
convert_to "$files/small.bin" "$files/outputs/first.txt"
answer_box "File Converted" n

# Cancel onto an existing output: its bytes stay, nothing is left beside it, no box.
slow_pipe "$files/feed"
convert_to "$files/feed" "$files/existing.txt"
progress=$(find_window "Converting feed…") || exit 1
focus "$progress"
xdotool key Escape
wait_for 5 window_gone "Converting feed…" || die "Escape did not end the progress dialog"
no_box_follows || die "a box followed the cancelled conversion"
[[ $(cat "$files/existing.txt") == "old bytes" ]] || die "Cancel changed the existing output"
[[ $(ls -A "$files") == $'big feed\nbig one.bin\nclosed\nexisting.txt\nfeed\noutputs\nsmall.bin' ]] ||
    die "Cancel left files behind: $(ls -A "$files")"

# Ends the running program with COMMAND during a conversion into closed/, and checks that it
# ends within two seconds and leaves nothing behind.
end_during_conversion() {
    local how=$1
    shift
    slow_pipe "$files/feed"
    convert_to "$files/feed" "$files/closed/out.txt"
    find_window "Converting feed…" >/dev/null || exit 1
    local start
    start=$(date +%s%N)
    "$@"
    wait_for 2 eval '! running "$APP_PID"' || die "still running 2 s after $how"
    local took=$((($(date +%s%N) - start) / 1000000))
    wait "$APP_PID" 2>/dev/null
    APP_PID=
    [[ -z $(ls -A "$files/closed") ]] || die "$how left $(ls -A "$files/closed")"
    [[ -z $(ls -A "$TMPDIR") ]] || die "$how left $(ls -A "$TMPDIR") in the temporary folder"
    echo "ok: $how during a conversion ended the program in $took ms, leaving nothing"
}

close_by_window_manager() {
    focus_window "$window"
    xdotool key alt+F4
}
end_during_conversion "Alt+F4" close_by_window_manager

# A restart: the save dialog opens in the last output's folder; a bare name lands there.
for signal in TERM INT HUP; do
    start_program "$program"
    window=$(find_window "$caption") || exit 1
    focus_window "$window"
    if [[ $signal == TERM ]]; then
        convert_to "$files/small.bin" "again.txt"
        answer_box "File Converted" n
        [[ $(cat "$files/outputs/again.txt" 2>/dev/null) == 4142 ]] ||
            die "after a restart the save dialog did not open in outputs/: $(ls -R "$files")"
    fi
    end_during_conversion "SIG$signal" kill -"$signal" "$APP_PID"
done

# SIGTERM while an output written in place (it has a second name) has lost its old content:
# the program finishes the whole text, then ends by itself, with no box.
start_program "$program"
window=$(find_window "$caption") || exit 1
mkdir -p "$files/inplace"
printf 'old bytes' >"$files/inplace/out.txt"
ln "$files/inplace/out.txt" "$files/inplace/second-name.txt"
slow_pipe "$files/feed"
convert_to "$files/feed" "$files/inplace/out.txt"
find_window "Converting feed…" >/dev/null || exit 1
kill -TERM "$APP_PID"
! wait_for 3 eval '! running "$APP_PID"' || die "SIGTERM cut off a text written in place"
stop_feeder
wait_for 30 eval '! running "$APP_PID"' || die "the program did not end once its text was whole"
wait "$APP_PID"
status=$?
APP_PID=
((status == 0)) || die "the program ended with status $status after finishing in place"
[[ -s $files/inplace/second-name.txt && $(tr -d 0 <"$files/inplace/second-name.txt" | wc -c) == 0 ]] ||
    die "the text in place is not the new one: $(head -c 40 "$files/inplace/second-name.txt")"
echo "ok: SIGTERM during a conversion in place waited for the whole text"

echo "long conversions: progress, Cancel, Alt+F4 and signals, and the remembered folder all work"
