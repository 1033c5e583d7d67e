#!/usr/bin/env bash
# Installs what building and running need and is missing (scripts/deps/run.txt), builds the
# programs without the tests and benchmarks, and starts the Tarnwell Converter window. Without
# a display it says so and shows the command-line converter at work instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh run
bash scripts/build.sh -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_BENCH=OFF

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec build/bin/tarnwell-converter
fi

cat <<'MSG'

No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open.
The same converter runs on the command line: build/bin/tarnwell-convert.

MSG
build/bin/tarnwell-convert --help
sample="$(mktemp)"
trap 'rm -f "$sample"' EXIT
printf 'Hello, Tarnwell!\n' > "$sample"
for format in hex dec c; do
    echo
    echo "\$ tarnwell-convert -f $format sample.txt    # sample.txt holds \"Hello, Tarnwell!\\n\""
    build/bin/tarnwell-convert -f "$format" "$sample" | tr -d '\r'
    echo
done
