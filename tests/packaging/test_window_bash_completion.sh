#!/usr/bin/env bash
# Sources the window program's installed bash completion and asks it for replies, as bash
# does on Tab.
# Usage: test_window_bash_completion.sh COMPLETION_FILE
# shellcheck source-path=SCRIPTDIR source=completion_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/completion_harness.sh" "$1" tarnwell-converter
mkdir images
touch input.bin logo.png "with blank.bin" -- -dash.bin

# want                                  words, the last one being completed
check "--help|--version"                tarnwell-converter -
check "--version"                       tarnwell-converter --v
check "images|input.bin"                tarnwell-converter i
check "with blank.bin"                  tarnwell-converter w
# One file at most.
check ""                                tarnwell-converter logo.png i
check ""                                tarnwell-converter --help i
# After "--" a name beginning with a dash is a file.
check "-dash.bin"                       tarnwell-converter -- -d
check ""                                tarnwell-converter -- logo.png i

((failures == 0)) || exit 1
echo "the window's bash completion gives the expected replies"
