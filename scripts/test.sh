#!/usr/bin/env bash
# Installs what is missing of everything the tests need (every list in scripts/deps/),
# builds, and runs every test: the CTest suite, then each extra suite in scripts/test.d/ (in
# name order).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh test
# Qt for Windows is the longest step on a machine without its cache (about 45 minutes on two
# cores) and needs nothing built before it: it starts now, beside the rest, under nice, and
# the Windows stage waits for it. Where the cache is current it ends at once.
qt_log="$(mktemp -t tarnwell-qt-build.XXXXXX)"
setsid bash scripts/windows/build-qt.sh >"$qt_log" 2>&1 </dev/null &
qt_pid=$!
# Whatever ends this run ends that build too, and all it started.
trap 'kill -- -"$qt_pid" 2>/dev/null || true; rm -f "$qt_log"' EXIT
export TARNWELL_QT_BUILD_PID=$qt_pid TARNWELL_QT_BUILD_LOG=$qt_log
# On, whatever an earlier run.sh left in build/'s cache.
bash scripts/build.sh -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=ON
ctest --preset release -j"$(nproc)"
for extra in scripts/test.d/*.sh; do
    [[ -e "$extra" ]] || continue
    echo "== $(basename "$extra")"
    bash "$extra"
done
