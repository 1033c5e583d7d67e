#!/usr/bin/env bash
# Checks a staged installation: exactly the expected files, each of the kind a desktop,
# a manual reader or a shell expects.
# Usage: check_install_tree.sh STAGE PREFIX VERSION SITE WITH_CLI WITH_UI
#   SITE: the build's AboutSiteUrl.
set -uo pipefail
stage=$1 prefix=$2 version=$3 site=$4 with_cli=$5 with_ui=$6
root=$stage$prefix
license=$(dirname "${BASH_SOURCE[0]}")/../../LICENSE
icon_sizes=(16 24 32 48 64 128 256)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expected=(share/doc/tarnwell-converter/copyright share/doc/tarnwell-converter/changelog.gz)
if ((with_cli)); then
    expected+=(bin/tarnwell-convert
        share/man/man1/tarnwell-convert.1.gz
        share/bash-completion/completions/tarnwell-convert
        lib/cmake/TarnwellConverter/TarnwellConverterConfig.cmake
        lib/cmake/TarnwellConverter/TarnwellConverterConfigVersion.cmake
        lib/cmake/TarnwellConverter/TarnwellEmbed.cmake)
fi
if ((with_ui)); then
    expected+=(bin/tarnwell-converter
        share/man/man1/tarnwell-converter.1.gz
        share/bash-completion/completions/tarnwell-converter
        share/applications/tarnwell-converter.desktop
        share/icons/hicolor/scalable/apps/tarnwell-converter.svg
        share/metainfo/example.vellicor.TarnwellConverter.metainfo.xml)
    for size in "${icon_sizes[@]}"; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/tarnwell-converter.png")
    done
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

# A time stamp in the gzip header makes the package differ from build to build.
check_gzip() {
    gzip -t "$1" || { fail "$1 is not a valid gzip file"; return 1; }
    [[ $(od -An -tu4 -j4 -N4 "$1" | tr -d ' ') == 0 ]] || fail "$1 has a gzip time stamp"
}

check_manual_page() {
    local page=$root/share/man/man1/$1.1.gz
    check_gzip "$page" || return
    gzip -dc "$page" | head -n1 | grep -qF "$version" || fail "$page does not name version $version"
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page renders with warnings: $warnings"
}

desktop_key() {
    sed -n "s/^$2=//p" "$1" | head -n1
}

# The licence: Debian's machine-readable copyright file, with LICENSE's holders and text.
copyright=$root/share/doc/tarnwell-converter/copyright
holders=$(sed -n 's/^Copyright (c) //p' "$license")
[[ $(head -n1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file is not in the machine-readable format"
grep -qxF "Copyright: $holders" "$copyright" || fail "the copyright file does not name '$holders'"
grep -qxF "Source: $site" "$copyright" || fail "the copyright file's Source is not $site"
grep -qxF "License: Expat" "$copyright" || fail "the copyright file does not name the Expat (MIT) licence"
# The licence text is LICENSE's from "Permission" on, one space in, empty lines as " .".
diff <(sed -n '/^Permission/,$p' "$license") \
    <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//') >&2 ||
    fail "the copyright file's licence text differs from LICENSE"

changelog=$root/share/doc/tarnwell-converter/changelog.gz
if check_gzip "$changelog"; then
    [[ $(gzip -dc "$changelog" | head -n1) == "tarnwell-converter ($version) "* ]] ||
        fail "the changelog's newest entry is not tarnwell-converter $version"
fi

if ((with_cli)); then
    check_program tarnwell-convert
    reported=$("$root/bin/tarnwell-convert" --version) || fail "tarnwell-convert --version failed"
    [[ $(head -n1 <<<"$reported") == "tarnwell-convert $version" ]] ||
        fail "tarnwell-convert --version begins '$(head -n1 <<<"$reported")'"
    grep -qxF "Copyright (C) $holders." <<<"$reported" || fail "tarnwell-convert --version lacks the copyright"
    grep -q "^License MIT" <<<"$reported" || fail "tarnwell-convert --version does not name the licence"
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

    for size in "${icon_sizes[@]}"; do
        icon=$root/share/icons/hicolor/${size}x${size}/apps/tarnwell-converter.png
        [[ $(file -b "$icon") == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
            fail "the ${size}px icon is not a ${size}x${size} RGBA PNG: $(file -b "$icon")"
    done
    icon=$root/share/icons/hicolor/scalable/apps/tarnwell-converter.svg
    [[ $(file -b "$icon") == "SVG Scalable Vector Graphics image"* ]] || fail "the scalable icon is $(file -b "$icon")"

    entry=$root/share/applications/tarnwell-converter.desktop
    [[ $(desktop_key "$entry" Name) == "Quenlow Converter" ]] || fail "the entry's Name is not the application's title"
    [[ $(desktop_key "$entry" Icon) == tarnwell-converter ]] || fail "the entry's Icon is not the installed icon"
    exec_program=$(desktop_key "$entry" Exec)
    [[ -x $root/bin/${exec_program%% *} ]] || fail "the entry's Exec names no installed program: $exec_program"
    [[ -n $(desktop_key "$entry" StartupWMClass) ]] || fail "the entry has no StartupWMClass"
    # File managers offer the program under "Open With" for any file, and hand one over.
    [[ $exec_program == *" %f" ]] || fail "the entry's Exec takes no file: $exec_program"
    tr ';' '\n' <<<"$(desktop_key "$entry" MimeType)" | grep -qx application/octet-stream ||
        fail "the entry's MimeType does not name application/octet-stream"
    # Menus list an entry once under each main category it names.
    categories=$(desktop_key "$entry" Categories)
    main=$(tr ';' '\n' <<<"$categories" | grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
    ((main == 1)) || fail "the entry names $main main categories: $categories"

    metainfo=$root/share/metainfo/example.vellicor.TarnwellConverter.metainfo.xml
    grep -qF "<id>example.vellicor.TarnwellConverter</id>" "$metainfo" || fail "the metainfo id differs from its file name"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
    grep -qF '<launchable type="desktop-id">tarnwell-converter.desktop</launchable>' "$metainfo" ||
        fail "the metainfo does not launch the installed entry"
    grep -qF "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo does not give the MIT licence"
    grep -qF "<url type=\"homepage\">$site</url>" "$metainfo" || fail "the metainfo's homepage is not $site"
    grep -qE "<image[^>]*>${site%/}/[^<]+\.png</image>" "$metainfo" || fail "the metainfo has no screenshot under $site"
    while read -r binary; do
        [[ -x $root/bin/$binary ]] || fail "the metainfo provides $binary, which is not installed"
    done < <(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo")
fi

((failures == 0)) || exit 1
echo "installed tree under $root is complete"
