#!/usr/bin/env bash
# Installs the build tree into a fresh staging folder, the way a package build does.
# Usage: stage_install.sh CMAKE BUILD_DIR STAGE PREFIX
set -euo pipefail
cmake=$1 build=$2 stage=$3 prefix=$4
rm -rf "$stage"
DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix"
