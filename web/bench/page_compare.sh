#!/usr/bin/env bash
# Times the page in headless chromium (see page_compare.mjs): 256 MiB to hex, file to saved file,
# against reading the File alone, RUNS times each; and the browser's peak memory while 1 GiB is
# converted to a file handle. Run the web tests first: they install the browser driver.
#   bash web/bench/page_compare.sh [BUILD_DIR] [SITE] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath "${1:-$root/build}")"
export TARNWELL_SITE="$(realpath "${2:-$root/build-web/site}")"
export TARNWELL_DRIVER="$build/tests/web/driver"
node "$root/web/bench/page_compare.mjs" "${3:-3}"
