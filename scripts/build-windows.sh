#!/usr/bin/env bash
# Builds the Windows programs in ./build-win with MinGW-w64: tarnwell-convert.exe and, with
# Qt for MinGW, the window tarnwell-converter.exe, then the installer and the portable zip
# (scripts/windows/package.sh) where that script is present.
#
#   bash scripts/build-windows.sh [-DOPTION=VALUE...]    extra options go to CMake
#
# Qt for MinGW is built once from Debian's qt6-base source (scripts/windows/build-qt.sh, about
# 40 minutes on two processors) into /var/cache/tarnwell-converter, outside the clone, where
# later builds on the machine find it. TARNWELL_WINDOWS_WITHOUT_WINDOW=1 builds the command
# line alone and needs no Qt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh windows
options=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DTARNWELL_BUILD_BENCH=OFF)
if [[ ${TARNWELL_WINDOWS_WITHOUT_WINDOW:-} == 1 ]]; then
    options+=(-DTARNWELL_BUILD_UI=OFF)
else
    qt="$(bash scripts/windows/build-qt.sh | tail -n 1)"
    options+=(-DTARNWELL_BUILD_UI=ON "-DTARNWELL_QT_MINGW_DIR=$qt")
fi
cmake -S . -B build-win -G Ninja "${options[@]}" "$@"
cmake --build build-win --parallel "$(nproc)"
if [[ -f scripts/windows/package.sh && ${TARNWELL_WINDOWS_WITHOUT_WINDOW:-} != 1 ]]; then
    bash scripts/windows/package.sh
fi
echo "Windows programs in $root/build-win/bin"
