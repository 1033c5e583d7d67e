#!/usr/bin/env bash
# Builds the Windows programs and makes the installer and the portable zip from them.
#
#   bash scripts/windows/package.sh [--build-dir DIR] [--out DIR] [--no-build]
#
# DIR defaults to build-win in the clone; the packages land in DIR/packages (or --out), and
# the script prints that folder on its last line. Without --no-build it first builds Qt for
# MinGW (scripts/windows/build-qt.sh, which returns at once when its cache is ready; set
# TARNWELL_QT_MINGW_DIR to use a Qt of your own), configures DIR if it is new (no tests, no
# benchmarks) and builds both programs. With --no-build it packs what DIR already holds: the
# test of the installer does that.
#
# Needs makensis (Debian's nsis) and x86_64-w64-mingw32-objdump; scripts/deps/windows.txt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

build="$root/build-win"
out=
do_build=1
while (($#)); do
    case "$1" in
        --build-dir) build="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --no-build) do_build=0; shift ;;
        *) echo "usage: $0 [--build-dir DIR] [--out DIR] [--no-build]" >&2; exit 2 ;;
    esac
done
[[ $build == /* ]] || build="$PWD/$build"
out="${out:-$build/packages}"
[[ $out == /* ]] || out="$PWD/$out"

say() { echo "package: $*" >&2; }
die() { echo "package: $*" >&2; exit 1; }
command -v makensis >/dev/null || die "makensis is missing (apt-get install nsis)"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || die "$objdump is missing (apt-get install binutils-mingw-w64-x86-64)"

if ((do_build)); then
    if [[ ! -f $build/CMakeCache.txt ]]; then
        qt="${TARNWELL_QT_MINGW_DIR:-}"
        [[ -n $qt ]] || qt="$(bash "$here/build-qt.sh" | tail -n 1)"
        cmake -S "$root" -B "$build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
            -DTARNWELL_QT_MINGW_DIR="$qt" -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_BENCH=OFF
    fi
    cmake --build "$build" -j"${TARNWELL_JOBS:-$(nproc)}" --target tarnwell-convert tarnwell-converter
fi

product="$build/packaging/windows/product.nsh"
[[ -f $product ]] || die "$build is not a Windows build of this project (no $product)"
version=$(sed -n 's/^!define PRODUCT_VERSION "\(.*\)"$/\1/p' "$product")
name="tarnwell-converter-$version-win64"

# The installed folder, as cmake --install makes it; the zip holds it under a folder named
# after the version, the installer its files.
mkdir -p "$out"
work=$(mktemp -d "$out/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/$name"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
# The installer's shortcut and "Open with" start the window.
for program in tarnwell-converter.exe tarnwell-convert.exe; do
    [[ -f $stage/$program ]] || die "$build has no $program (configured with TARNWELL_BUILD_UI=OFF?)"
done

# Every DLL a binary imports is either in the folder or one of Windows' own.
system_dll='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|ws2_32|winmm|imm32|dwmapi|uxtheme|version|netapi32|userenv|mpr|setupapi|shlwapi|winspool\.drv|d3d9|d3d11|dxgi|dwrite|d2d1|wtsapi32|authz|msvcrt|api-ms-win-.*|shcore|bcrypt|crypt32|secur32|ntdll)(\.dll)?$'
while IFS= read -r -d '' binary; do
    while read -r dll; do
        lower=${dll,,}
        [[ $lower =~ $system_dll ]] && continue
        [[ -f $stage/$dll ]] || die "${binary#"$stage"/} needs $dll, which the folder does not hold"
    done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -print0)

# The installer's file lists: each file put in and taken out by name, folders last.
files="$work/files.nsh"
{
    echo '!macro InstallFiles'
    (cd "$stage" && find . -type d | sort) | while read -r dir; do
        dir=${dir#./}; dir=${dir#.}
        echo "    SetOutPath \"\$INSTDIR${dir:+\\${dir//\//\\}}\""
        (cd "$stage" && find "./$dir" -maxdepth 1 -type f | sort) | while read -r file; do
            echo "    File \"$stage/${file#./}\""
        done
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro RemoveFiles'
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        file=${file#./}
        echo "    Delete \"\$INSTDIR\\${file//\//\\}\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        dir=${dir#./}
        echo "    RMDir \"\$INSTDIR\\${dir//\//\\}\""
    done
    echo '!macroend'
} >"$files"

installer="$out/$name-setup.exe"
zip="$out/$name.zip"
rm -f "$installer" "$zip"
makensis -V2 -WX -NOCD -DPRODUCT_NSH="$product" -DFILES_NSH="$files" -DOUTFILE="$installer" \
    "$root/packaging/windows/tarnwell-converter.nsi" >&2
(cd "$work" && cmake -E tar cf "$zip" --format=zip "$name")

say "$(du -h "$installer" | cut -f1) $installer"
say "$(du -h "$zip" | cut -f1) $zip"
echo "$out"
