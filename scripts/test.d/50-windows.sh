#!/usr/bin/env bash
# The Windows build (build-win, scripts/build-windows.sh) and its suites under Wine: the codec
# and parsing suites, the Windows-only cases, and the byte-for-byte check against the Linux
# program built by the main run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
start=$SECONDS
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
