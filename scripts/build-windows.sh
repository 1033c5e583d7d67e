#!/usr/bin/env bash
# Builds the Windows programs in ./build-win with MinGW-w64: the window,
# tarnwell-converter.exe, and the command line, tarnwell-convert.exe.
#
#   bash scripts/build-windows.sh [--command-line-only] [-DOPTION=VALUE...]
#
# Extra options go to CMake. The window needs Qt built for MinGW: scripts/windows/build-qt.sh
# builds it from Debian's qt6-base source into /var/cache/tarnwell-converter once (about 45
# minutes on two cores) and returns at once after that; TARNWELL_QT_MINGW_DIR names a Qt of
# your own instead. --command-line-only builds without Qt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh windows
window=ON
if [[ ${1:-} == --command-line-only ]]; then
    window=OFF
    shift
fi
qt_options=()
if [[ $window == ON ]]; then
    qt="${TARNWELL_QT_MINGW_DIR:-}"
    [[ -n $qt ]] || qt="$(bash scripts/windows/build-qt.sh | tail -n 1)"
    qt_options=("-DTARNWELL_QT_MINGW_DIR=$qt")
fi
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_BUILD_UI="$window" "${qt_options[@]}" "$@"
cmake --build build-win --parallel "$(nproc)"
echo "Windows programs in $root/build-win/bin"
