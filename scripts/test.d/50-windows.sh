#!/usr/bin/env bash
# The Windows build (build-win, scripts/build-windows.sh) and its suites under Wine: the codec
# and parsing suites, the Windows-only cases, the window's suites offscreen, the installer
# with the window on a private X server, and the byte-for-byte check against the Linux
# program built by the main run.
#
# Qt for Windows comes from its cache (scripts/windows/build-qt.sh). scripts/test.sh starts
# that build at its beginning, beside the other stages, and passes its process and log in
# TARNWELL_QT_BUILD_PID and TARNWELL_QT_BUILD_LOG: this stage waits for it. Run alone, the
# stage builds Qt itself where the cache lacks it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
start=$SECONDS
if [[ -n ${TARNWELL_QT_BUILD_PID:-} ]]; then
    waited=0
    while kill -0 "$TARNWELL_QT_BUILD_PID" 2>/dev/null; do
        if ((waited % 300 == 0)); then
            echo "50-windows: waiting for Qt for Windows ($(tail -n 1 "$TARNWELL_QT_BUILD_LOG"))"
        fi
        sleep 5
        waited=$((waited + 5))
    done
    if ! TARNWELL_QT_MINGW_DIR="$(bash scripts/windows/build-qt.sh --cached | tail -n 1)"; then
        echo "50-windows: the Qt build started by scripts/test.sh failed:" >&2
        tail -n 60 "$TARNWELL_QT_BUILD_LOG" >&2
        exit 1
    fi
    export TARNWELL_QT_MINGW_DIR
    echo "50-windows: Qt ready after $((SECONDS - start)) s of waiting"
fi
bash scripts/build-windows.sh -DTARNWELL_BUILD_TESTS=ON \
    "-DTARNWELL_LINUX_CONVERT=$root/build/bin/tarnwell-convert"
echo "50-windows: built in $((SECONDS - start)) s"
# Wine's prefixes are made, and its server started, once before the first test.
scripts/windows/wine.sh --prefix build-win/wine-prefix --boot
status=0
ctest --test-dir build-win -j"$(nproc)" --output-on-failure || status=$?
scripts/windows/wine.sh --prefix build-win/wine-prefix --stop
echo "50-windows: done in $((SECONDS - start)) s"
exit $status
