#!/usr/bin/env bash
# Installs what is missing of everything the tests need (every list in scripts/deps/),
# builds, and runs every test: the CTest suite, then each extra suite in scripts/test.d/ (in
# name order).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh test
# On, whatever an earlier run.sh left in build/'s cache.
bash scripts/build.sh -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=ON
ctest --preset release -j"$(nproc)"
for extra in scripts/test.d/*.sh; do
    [[ -e "$extra" ]] || continue
    echo "== $(basename "$extra")"
    bash "$extra"
done
