#!/usr/bin/env bash
# Installs the browser driver (puppeteer-core, from npm, as package-lock.json pins it) into
# FOLDER/node_modules, unless the same is there already. Debian's nodejs comes without npm,
# which Debian packs apart; a node from elsewhere brings its own.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
folder="$1"
mkdir -p "$folder"
if cmp -s "$here/package-lock.json" "$folder/node_modules/.installed-lock.json"; then
    exit 0
fi
if ! command -v npm >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi
cp "$here/package.json" "$here/package-lock.json" "$folder/"
(cd "$folder" && npm ci --ignore-scripts --no-audit --no-fund)
cp "$here/package-lock.json" "$folder/node_modules/.installed-lock.json"
