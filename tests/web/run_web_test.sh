#!/usr/bin/env bash
# Runs one of the page's tests (the command after the arguments), or skips it (status 77) when
# there is no web build to test: scripts/build-web.sh makes it.
set -euo pipefail
if [[ ! -f "$TARNWELL_SITE/tarnwell-core.wasm" ]]; then
    echo "skipped: no web build in $TARNWELL_SITE (bash scripts/build-web.sh makes it)"
    exit 77
fi
exec "$@"
