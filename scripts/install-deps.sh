#!/usr/bin/env bash
# Installs the Debian packages of a set that are not yet installed:
#   run   what building and running the program need: scripts/deps/run.txt;
#   test  everything the tests need too: every list in scripts/deps/;
#   NAME  the list scripts/deps/NAME.txt alone.
# Each list holds package names, one or more a line; '#' starts a comment.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/apt.sh"

set_name="${1:-}"
if [[ $set_name == test ]]; then
    lists=("$here"/deps/*.txt)
elif [[ -n $set_name && -f "$here/deps/$set_name.txt" ]]; then
    lists=("$here/deps/$set_name.txt")
else
    echo "usage: $0 run|test|NAME (a list in $here/deps/)" >&2
    exit 2
fi

mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
