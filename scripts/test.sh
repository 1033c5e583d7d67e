#!/usr/bin/env bash
# Installs what is missing of everything the tests need (every list in scripts/deps/),
# builds, and runs every test: the CTest suite, then each extra suite in scripts/test.d/ (in
# name order).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh test
# Qt for Windows (scripts/test.d/50-windows.sh) takes about 40 minutes the first time on a
# machine; it is built meanwhile, beside the Linux suites, whose tests spend much of their
# time waiting on processes and displays. A current cache makes this return at once.
mkdir -p build
# A process group of its own, so that a failed run ends the whole build, not only its script.
setsid bash scripts/windows/build-qt.sh >build/build-qt.log 2>&1 &
qt_build=$!
trap 'kill -- -"$qt_build" 2>/dev/null || true' EXIT
# On, whatever an earlier run.sh left in build/'s cache.
bash scripts/build.sh -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=ON
ctest --preset release -j"$(nproc)"
for extra in scripts/test.d/*.sh; do
    [[ -e "$extra" ]] || continue
    echo "== $(basename "$extra")"
    bash "$extra"
done
wait "$qt_build" || { cat build/build-qt.log; exit 1; }
trap - EXIT
