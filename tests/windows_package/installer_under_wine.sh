#!/usr/bin/env bash
# The Windows installer, end to end under Wine: made from the build (package.sh --no-build),
# installed silently for the user, its files, Start-menu entry and registry entries checked;
# the installed window started with a file on a private X server (the real windows platform,
# so the installed folder must hold all it needs), a conversion made through its save dialog
# and the window closed with Alt+F4; then uninstalled silently, leaving nothing.
#
# Usage: installer_under_wine.sh BUILD_DIR WINE_PREFIX_DIR CAPTION
#   WINE_PREFIX_DIR: prefixes of this test's own (wine.sh --prefix), so that installing and
#   uninstalling never touch the settings the window tests use in theirs.
set -uo pipefail
build=$(realpath "$1")
prefix_dir=$2
caption=$3
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
# Xvfb, the scratch folder WORK, die, wait_for, find_window, focus: as the Linux window
# tests have them.
source "$root/tests/ui/x11_session.sh"

wine() { "$root/scripts/windows/wine.sh" --prefix "$prefix_dir" "$@"; }
stop_wine() { "$root/scripts/windows/wine.sh" --prefix "$prefix_dir" --stop; }
trap 'stop_wine; session_cleanup' EXIT

# `reg query` prints the key and its values, or fails when there is no such key.
# A key's unnamed value, "(Default)", is asked for with /ve: Wine's reg finds no value of
# that name.
reg_value() {
    local which=(/v "$2")
    [[ $2 != '(Default)' ]] || which=(/ve)
    wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }'
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

application_key='HKCU\Software\Classes\Applications\tarnwell-converter.exe'
open_with_key='HKCU\Software\Classes\*\OpenWithList\tarnwell-converter.exe'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnwellConverter'
settings_key='HKCU\Software\Vellicor\tarnwell-converter'

start_x_server
packages=$(bash "$root/scripts/windows/package.sh" --no-build --build-dir "$build" \
    --out "$WORK/packages" 2>"$WORK/package.log" | tail -n 1) ||
    die "package.sh failed: $(cat "$WORK/package.log")"
installer=$(ls "$packages"/*-setup.exe) || die "no installer in $packages"

local_app_data=$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')
[[ $local_app_data == *:\\* ]] || die "no %LOCALAPPDATA%: '$local_app_data'"
install_dir="$local_app_data\\Programs\\Tarnwell Converter"
unix_dir=$(wine winepath -u "$install_dir" | tr -d '\r')
start_menu=$(wine winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" | tr -d '\r')
shortcut="$start_menu/Quenlow Converter.lnk"
# A run that failed half-way leaves its install here; this one starts from nothing.
if [[ -e $unix_dir/uninstall.exe ]]; then
    wine "$unix_dir/uninstall.exe" /S "_?=$install_dir" >/dev/null 2>&1
    rm -rf "$unix_dir"
fi
key_exists "$uninstall_key" && die "an earlier install is still registered"

# ---- Install, silently and without administrator rights.
wine "$installer" /S >"$WORK/install.log" 2>&1 || die "the installer failed: $(cat "$WORK/install.log")"
for file in tarnwell-converter.exe tarnwell-convert.exe uninstall.exe Qt6Core.dll Qt6Gui.dll \
            Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll LICENSE.txt README.md; do
    [[ -f $unix_dir/$file ]] || die "the install lacks $file"
done
extra=$(cd "$unix_dir" && find . -type f | sed 's|^\./||' | grep -v -x -e tarnwell-converter.exe \
    -e tarnwell-convert.exe -e uninstall.exe -e Qt6Core.dll -e Qt6Gui.dll -e Qt6Widgets.dll \
    -e platforms/qwindows.dll -e styles/qwindowsvistastyle.dll -e LICENSE.txt -e README.md)
[[ -z $extra ]] || die "the install holds more than it needs: $extra"
[[ -f $shortcut ]] || die "no Start-menu entry at $shortcut"

command=$(reg_value "$application_key\\shell\\open\\command" '(Default)')
[[ $command == "\"$install_dir\\tarnwell-converter.exe\" \"%1\"" ]] ||
    die "open command: '$command'"
[[ $(reg_value "$application_key" FriendlyAppName) == "Quenlow Converter" ]] ||
    die "FriendlyAppName: '$(reg_value "$application_key" FriendlyAppName)'"
key_exists "$open_with_key" || die "not in the Open with list of every file"
[[ $(reg_value "$uninstall_key" UninstallString) == "\"$install_dir\\uninstall.exe\"" ]] ||
    die "UninstallString: '$(reg_value "$uninstall_key" UninstallString)'"
version=$(reg_value "$uninstall_key" DisplayVersion)
[[ -n $version && $installer == *"-$version-win64-setup.exe" ]] || die "DisplayVersion: '$version'"

# ---- The installed window, started with a file whose name is not ASCII, as the Explorer's
# "Open with" does; a conversion through its save dialog; Alt+F4.
mkdir -p "$WORK/files"
printf '\x00\x0a\xffA' >"$WORK/files/données.bin"
input=$(wine winepath -w "$WORK/files/données.bin" | tr -d '\r')
wine "$unix_dir/tarnwell-converter.exe" "$input" >"$WORK/program.log" 2>&1 &
APP_PID=$!
window=$(find_window "$caption") || exit 1
focus "$window"
xdotool key alt+c
save_dialog=$(find_window "Choose where to save output file") || exit 1
focus "$save_dialog"
# The proposed name beside the input, taken as it is.
xdotool key Return
box=$(find_window "File Converted") || exit 1
focus "$box"
xdotool key n
wait_for 10 window_gone "File Converted" || die "the success box did not close on No"
output="$WORK/files/Hex_données.txt"
[[ -f $output && $(cat "$output") == "000AFF41" ]] ||
    die "no output $output holding 000AFF41: $(ls "$WORK/files")"
focus "$window"
xdotool key alt+F4
wait_for 30 eval '! running "$APP_PID"' || die "the window did not end on Alt+F4"
wait "$APP_PID"
status=$?
APP_PID=
((status == 0)) || die "the window ended with status $status: $(cat "$WORK/program.log")"
key_exists "$settings_key" || die "the window kept no settings (the test of their removal needs them)"

# ---- Uninstall, silently: the uninstaller copies itself away and ends at once, so its
# work is awaited by what it leaves.
wine "$unix_dir/uninstall.exe" /S >"$WORK/uninstall.log" 2>&1 || die "the uninstaller failed"
wait_for 60 eval '[[ ! -e $unix_dir ]]' ||
    die "the install folder is still there: $(cd "$unix_dir" && find . | head)"
[[ ! -e $shortcut ]] || die "the Start-menu entry is still there"
for key in "$application_key" "$open_with_key" "$uninstall_key" "$settings_key"; do
    key_exists "$key" && die "$key is still there"
done
echo "installed, ran and uninstalled $(basename "$installer") into $install_dir"
