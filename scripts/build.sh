#!/usr/bin/env bash
# Configures and builds the project in ./build (Release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake -S . -B build -G Ninja
cmake --build build
