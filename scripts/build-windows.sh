#!/usr/bin/env bash
# Builds the Windows command line, tarnwell-convert.exe, in ./build-win with MinGW-w64.
#
#   bash scripts/build-windows.sh [-DOPTION=VALUE...]    extra options go to CMake
#
# The window for Windows needs Qt built for MinGW (scripts/windows/build-qt.sh, from Debian's
# qt6-base source, into /var/cache/tarnwell-converter); it is not part of this build yet.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh windows
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_BUILD_UI=OFF "$@"
cmake --build build-win --parallel "$(nproc)"
echo "Windows programs in $root/build-win/bin"
