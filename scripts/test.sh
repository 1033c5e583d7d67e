#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the CTest suite, then each
# extra suite in scripts/test.d/ (in name order).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
for extra in scripts/test.d/*.sh; do
    [[ -e "$extra" ]] || continue
    echo "== $(basename "$extra")"
    bash "$extra"
done
