#!/usr/bin/env bash
# Checks a staged installation: exactly the expected files, each of the kind a desktop,
# a manual reader or a shell expects.
# Usage: check_install_tree.sh STAGE PREFIX VERSION WITH_CLI WITH_UI
set -uo pipefail
stage=$1 prefix=$2 version=$3 with_cli=$4 with_ui=$5
root=$stage$prefix
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expected=()
if ((with_cli)); then
    expected+=(bin/tarnwell-convert
        share/man/man1/tarnwell-convert.1.gz
        share/bash-completion/completions/tarnwell-convert)
fi
if ((with_ui)); then
    expected+=(bin/tarnwell-converter
        share/man/man1/tarnwell-converter.1.gz
        share/applications/tarnwell-converter.desktop
        share/icons/hicolor/256x256/apps/tarnwell-converter.png
        share/metainfo/example.vellicor.TarnwellConverter.metainfo.xml)
fi

# Anything outside the prefix means a hard-coded destination somewhere.
want=$(printf "${prefix#/}/%s\n" "${expected[@]}" | sort)
have=$(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort)
if [[ $want != "$have" ]]; then
    echo "FAIL: installed files differ from the expected ones (< expected, > installed):" >&2
    diff <(echo "$want") <(echo "$have") >&2
    exit 1
fi

check_program() {
    local program=$root/bin/$1
    [[ -x $program ]] || fail "$program is not executable"
    [[ $(file -b "$program") == ELF*executable* ]] || fail "$program is not an ELF executable"
}

check_manual_page() {
    local page=$root/share/man/man1/$1.1.gz
    gzip -t "$page" || { fail "$page is not a valid gzip file"; return; }
    # A time stamp in the gzip header makes the package differ from build to build.
    [[ $(od -An -tu4 -j4 -N4 "$page" | tr -d ' ') == 0 ]] || fail "$page has a gzip time stamp"
    gzip -dc "$page" | head -n1 | grep -qF "$version" || fail "$page does not name version $version"
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page renders with warnings: $warnings"
}

desktop_key() {
    sed -n "s/^$2=//p" "$1" | head -n1
}

if ((with_cli)); then
    check_program tarnwell-convert
    reported=$("$root/bin/tarnwell-convert" --version) || fail "tarnwell-convert --version failed"
    grep -qwF "$version" <<<"$reported" || fail "tarnwell-convert --version says '$reported'"
    check_manual_page tarnwell-convert
    # The manual keeps up with the options the program lists in its help.
    manual=$(MANWIDTH=200 man -l "$root/share/man/man1/tarnwell-convert.1.gz" 2>/dev/null)
    for option in $("$root/bin/tarnwell-convert" --help | grep -oE '(^|[ ,])--?[A-Za-z][a-z-]*' | tr -d ' ,' | sort -u); do
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$manual" || fail "the manual page lacks $option"
    done
fi

if ((with_ui)); then
    check_program tarnwell-converter
    check_manual_page tarnwell-converter

    icon=$root/share/icons/hicolor/256x256/apps/tarnwell-converter.png
    [[ $(file -b "$icon") == "PNG image data, 256 x 256, 8-bit/color RGBA"* ]] ||
        fail "the icon is not a 256x256 RGBA PNG: $(file -b "$icon")"

    entry=$root/share/applications/tarnwell-converter.desktop
    [[ $(desktop_key "$entry" Name) == "Quenlow Converter" ]] || fail "the entry's Name is not the application's title"
    [[ $(desktop_key "$entry" Icon) == tarnwell-converter ]] || fail "the entry's Icon is not the installed icon"
    exec_program=$(desktop_key "$entry" Exec)
    [[ -x $root/bin/${exec_program%% *} ]] || fail "the entry's Exec names no installed program: $exec_program"
    [[ -n $(desktop_key "$entry" StartupWMClass) ]] || fail "the entry has no StartupWMClass"
    categories=$(desktop_key "$entry" Categories)
    [[ ";$categories" == *";Utility;"* && ";$categories" == *";Development;"* ]] ||
        fail "the entry's Categories lack Utility or Development: $categories"

    metainfo=$root/share/metainfo/example.vellicor.TarnwellConverter.metainfo.xml
    grep -qF "<id>example.vellicor.TarnwellConverter</id>" "$metainfo" || fail "the metainfo id differs from its file name"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
    grep -qF '<launchable type="desktop-id">tarnwell-converter.desktop</launchable>' "$metainfo" ||
        fail "the metainfo does not launch the installed entry"
    grep -qE '<image[^>]*>https://[^<]+\.png</image>' "$metainfo" || fail "the metainfo has no screenshot"
    while read -r binary; do
        [[ -x $root/bin/$binary ]] || fail "the metainfo provides $binary, which is not installed"
    done < <(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
fi

((failures == 0)) || exit 1
echo "installed tree under $root is complete"
