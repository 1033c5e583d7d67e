#!/usr/bin/env bash
# Builds Qt (Debian's qt6-base source) for x86_64-w64-mingw32 into a cache outside the
# clone, with only what the window and its tests use: QtCore, QtGui, QtWidgets, QtTest,
# the windows, offscreen and minimal platform plugins and the windowsvista style.
#
#   bash scripts/windows/build-qt.sh          # prints the Qt folder on its last line
#   bash scripts/windows/build-qt.sh --cached # the same where the cache is current, else
#                                             # fails at once without building
#
# The cache is $TARNWELL_CACHE_DIR (default /var/cache/tarnwell-converter); the Qt lands in
# qt-<version>-x86_64-w64-mingw32 there. A finished build leaves a stamp, written last,
# that names the source's version and a hash of everything that shapes the build (the
# configure options, the compiler, the toolchain file); with a matching stamp the script
# ends at once. Anything else in its place is built again from scratch, in a folder beside
# it that is moved into place only when complete, so a killed build is never trusted.
#
# TARNWELL_QT_JOBS sets the parallel jobs (default: the number of processors). The build
# runs under nice: other jobs share the machine. TARNWELL_QT_KEEP_FAILED=1 keeps a failed
# build's work folder (several GB) for looking into it by hand.
set -euo pipefail
start=$SECONDS
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"

triple=x86_64-w64-mingw32
qt_version=6.4.2
cache="${TARNWELL_CACHE_DIR:-/var/cache/tarnwell-converter}"
dest="$cache/qt-$qt_version-$triple"
stamp_name=.tarnwell-qt-stamp
jobs="${TARNWELL_QT_JOBS:-$(nproc)}"
apt=(apt-get -o DPkg::Lock::Timeout=600 -o APT::Sandbox::User=root)

say() { echo "build-qt: $*" >&2; }
elapsed() { local s=$((SECONDS - start)); printf '%dm%02ds' $((s / 60)) $((s % 60)); }

# What the window needs and nothing more: every module, plugin and third-party library
# left out is compile time saved on every fresh CI machine.
options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    # -O1 in place of Qt's own -O2, and -O3 for QtCore: the build takes about a third less
    # processor time, which decides whether a fresh CI machine stays within its hour; a
    # window of a few widgets does not feel the difference.
    -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
    "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_MANUAL_TESTS=OFF
    -DBUILD_WITH_PCH=ON
    # Switching the OpenGL features off one by one leaves some on; this is configure's
    # own -no-opengl.
    -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_direct2d=OFF
    # Without Direct2D, QtGui leaves out the DirectWrite font database that the windows
    # platform plugin still asks for when DirectWrite 3 is on (its link fails): GDI's fonts.
    -DFEATURE_directwrite=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_glib=OFF
    -DFEATURE_fontconfig=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_ico=OFF
    # Debian's source (+dfsg) leaves out the Wintab header that tablet input needs in the
    # windows platform plugin; the window takes no pen input.
    -DFEATURE_tabletevent=OFF
    # The offscreen platform plugin draws text with FreeType; the widget tests run on it.
    -DFEATURE_freetype=ON
    # Qt's own copies: nothing from the build machine (or MinGW's sysroot, whose zlib1.dll
    # comes with Wine) may end up linked in.
    -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
    -DFEATURE_system_textmarkdownreader=OFF
)

need_cmd() { command -v "$1" >/dev/null 2>&1; }
compiler_id() { "$triple-g++-posix" -v 2>&1 | tail -n 1; }

recipe_hash() {
    {
        printf '%s\n' "qt $qt_version" "${options[@]}"
        compiler_id
        # The toolchain file down to its marker line, without comments or blank lines.
        sed -e '/^# ---- Nothing below shapes/q' "$toolchain" |
            sed -e 's/#.*//' -e '/^[[:space:]]*$/d'
    } | sha256sum | cut -d' ' -f1
}

# The tools first: without the compiler there is no hash to compare.
missing=()
for c in "$triple-g++-posix" cmake ninja perl dpkg-source /usr/lib/qt6/libexec/moc; do
    need_cmd "$c" || missing+=("$c")
done
if ((${#missing[@]})); then
    say "missing ${missing[*]}: installing the packages of scripts/deps/windows.txt"
    mapfile -t pkgs < <(sed 's/#.*//' "$root/scripts/deps/windows.txt" | tr -s ' \t' '\n' | sed '/^$/d')
    export DEBIAN_FRONTEND=noninteractive
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${pkgs[@]}"
fi

hash="$(recipe_hash)"
stamp_is_current() {
    [[ -f $dest/$stamp_name ]] && grep -qx "recipe $hash" "$dest/$stamp_name"
}
if stamp_is_current; then
    say "up to date: $(head -n 1 "$dest/$stamp_name") in $dest"
    echo "$dest"
    exit 0
fi
if [[ ${1:-} == --cached ]]; then
    say "no current Qt for $triple in $cache"
    exit 1
fi

mkdir -p "$cache"
exec 8>"$dest.lock"
if ! flock -n 8; then
    say "another build of this Qt is running; waiting for it"
    flock 8
fi
if stamp_is_current; then
    say "built meanwhile by another run: $dest"
    echo "$dest"
    exit 0
fi
# Leftovers of builds that were killed: this run holds the lock, so none is in use.
rm -rf "$cache"/.qt-"$qt_version"-"$triple".build.*
work="$(mktemp -d "$cache/.qt-$qt_version-$triple.build.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A failed step's log outlives the work folder, and its first errors are shown.
failed() {
    local logs="$cache/qt-$qt_version-$triple.failed"
    rm -rf "$logs"
    mkdir -p "$logs"
    cp "$work"/*.log "$logs/" 2>/dev/null || true
    say "$1 failed after $(elapsed); logs in $logs:"
    if [[ ${TARNWELL_QT_KEEP_FAILED:-} == 1 ]]; then
        trap - EXIT
        say "work folder kept: $work"
    fi
    grep -E -A12 -m3 '^FAILED:|CMake Error|error:' "$logs/$1.log" >&2 || tail -n 60 "$logs/$1.log" >&2
    exit 1
}

# Debian's own source of the Qt that Debian's host tools (moc, uic, rcc) come from.
have_deb_src() {
    grep -rqsE '^[[:space:]]*(deb-src[[:space:]].*bookworm|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
    say "adding Debian's bookworm sources to apt (/etc/apt/sources.list.d/tarnwell-deb-src.sources)"
    cat >/etc/apt/sources.list.d/tarnwell-deb-src.sources <<'EOF'
# Debian's sources, for building Qt for Windows (scripts/windows/build-qt.sh)
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${apt[@]}" update -qq
fi
host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
case "$host_version" in
    "$qt_version"+*) ;;
    *) say "Debian's host Qt is $host_version, not $qt_version"; exit 1 ;;
esac
cd "$work"
if ! "${apt[@]}" source -qq --only-source "qt6-base=$host_version" >fetch.log 2>&1; then
    say "no source for qt6-base $host_version; refreshing apt's lists"
    "${apt[@]}" update -qq
    "${apt[@]}" source -qq --only-source "qt6-base=$host_version" >fetch.log 2>&1 ||
        { cat fetch.log >&2; exit 1; }
fi
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
[[ -n $src ]] || { say "apt-get source left no qt6-base folder"; exit 1; }
say "source $host_version fetched and unpacked ($(elapsed))"

# The build never sees the Qt a project would use.
unset TARNWELL_QT_MINGW_DIR CMAKE_PREFIX_PATH
nice -n 10 cmake -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$dest" "${options[@]}" \
    >"$work/configure.log" 2>&1 || failed configure
say "configured ($(elapsed))"
nice -n 10 cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || failed build
say "built ($(elapsed))"
# Staged under DESTDIR with the final prefix, so every path Qt records is the real one.
DESTDIR="$work/stage" nice -n 10 cmake --install "$work/build" --strip >"$work/install.log" 2>&1 ||
    failed install
new="$work/stage$dest"
printf '%s\n' "qt6-base $host_version $triple" "recipe $hash" >"$new/$stamp_name"

# Into place: the old folder (if any) steps aside first, then the new one is renamed in.
if [[ -e $dest ]]; then
    mv "$dest" "$work/old"
fi
mv "$new" "$dest"
say "done in $(elapsed): $dest ($(du -sh "$dest" | cut -f1))"
echo "$dest"
