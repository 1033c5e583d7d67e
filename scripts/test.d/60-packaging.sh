#!/usr/bin/env bash
# Builds the Debian package from ./build with CPack and inspects it, lintian included (an
# error or a warning fails the run); as root, also installs it with apt-get, checks the installed programs and desktop entry, and removes it again,
# leaving the machine as it was (packages pulled in for it go too).
# BUILD_DIR overrides ./build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build=$(realpath "${BUILD_DIR:-$root/build}")
out=$build/package
package=tarnwell-converter
source "$root/scripts/apt.sh"

die() {
    echo "FAIL: $*" >&2
    exit 1
}

[[ -f $build/CPackConfig.cmake ]] || die "$build is not a configured build tree"
close_window=$build/tests/packaging/packaging-close-window
[[ -x $close_window ]] || die "$close_window is missing: build the tests first"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
caption="Tarnwell Converter v$(cut -d. -f1-2 <<<"$version")"

rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out") >"$build/cpack.log" 2>&1 || {
    cat "$build/cpack.log" >&2
    die "cpack -G DEB failed"
}
deb=$(find "$out" -maxdepth 1 -name "${package}_*.deb")
[[ -f $deb ]] || die "cpack made no ${package} package in $out"
echo "built $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == "$package" ]] || die "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || die "Version is $(field Version), not $version"
[[ $(field Section) == utils ]] || die "Section is $(field Section)"
[[ -n $(field Maintainer) && -n $(field Homepage) && -n $(field Description) ]] ||
    die "Maintainer, Homepage or Description is empty"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
    [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
        die "Depends lacks $library: $depends"
done

# Contents: everything under /usr, and the pieces a desktop and a shell look for.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print substr($6, 2)}')
mapfile -t dirs < <(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ {print substr($6, 2)}' | sed 's|/$||')
for file in "${files[@]}"; do
    [[ $file == /usr/* ]] || die "the package holds $file, outside /usr"
done
for wanted in /usr/bin/tarnwell-convert /usr/bin/tarnwell-converter \
    /usr/share/applications/tarnwell-converter.desktop \
    /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tarnwell-converter.png \
    /usr/share/icons/hicolor/scalable/apps/tarnwell-converter.svg \
    /usr/share/doc/tarnwell-converter/copyright /usr/share/doc/tarnwell-converter/changelog.gz \
    /usr/share/metainfo/example.vellicor.TarnwellConverter.metainfo.xml \
    /usr/share/man/man1/tarnwell-convert.1.gz \
    /usr/share/bash-completion/completions/tarnwell-convert \
    /usr/lib/cmake/TarnwellConverter/TarnwellConverterConfig.cmake \
    /usr/lib/cmake/TarnwellConverter/TarnwellEmbed.cmake; do
    printf '%s\n' "${files[@]}" | grep -qxF "$wanted" || die "the package lacks $wanted"
done
echo "package fields and contents are as expected (Depends: $depends)"

# What a Debian maintainer would check first. Informational tags are shown, not failed on.
command -v lintian >/dev/null || die "lintian is missing (scripts/install-deps.sh test installs it)"
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.log" 2>&1 || lintian_status=$?
# As root lintian says it would rather not be; that is no finding.
grep -v '^running with root privileges' "$out/lintian.log" || true
((lintian_status == 0)) || die "lintian reports errors or warnings on $(basename "$deb")"
echo "lintian: no error, no warning"

if ((EUID != 0)) || ! command -v apt-get >/dev/null; then
    echo "not root: skipping installation of the package"
    exit 0
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    die "$package is already installed here; remove it first (apt-get remove $package)"
fi

installed_packages() { dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' | awk '$4 == "installed" {print $1}' | sort; }
before=$(installed_packages)
missing_dirs=()
for dir in "${dirs[@]}"; do
    [[ -e $dir ]] || missing_dirs+=("$dir")
done

export DEBIAN_FRONTEND=noninteractive
remove_everything() {
    local added
    added=$(comm -13 <(echo "$before") <(installed_packages))
    if [[ -n $added ]]; then
        # shellcheck disable=SC2086
        apt_get purge -y -qq $added >/dev/null
    fi
}
trap remove_everything EXIT

apt_get install -y -qq "$deb" >"$out/apt-install.log" 2>&1 || {
    cat "$out/apt-install.log" >&2
    die "apt-get install $deb failed"
}
pulled=$(comm -13 <(echo "$before") <(installed_packages) | grep -v "^$package:" | tr '\n' ' ' || true)
echo "installed with apt-get${pulled:+, pulling in: $pulled}"

[[ $(command -v tarnwell-convert) == /usr/bin/tarnwell-convert ]] || die "tarnwell-convert is not /usr/bin's"
/usr/bin/tarnwell-convert --version | grep -qwF "$version" || die "tarnwell-convert --version does not say $version"
[[ $(printf '\x00\x0a\xff' | /usr/bin/tarnwell-convert -) == 000AFF ]] || die "the installed tarnwell-convert does not convert"
# Slim images tell dpkg to leave out manual pages; elsewhere man must find them.
if [[ -e /usr/share/man/man1/tarnwell-convert.1.gz ]]; then
    man -w tarnwell-convert >/dev/null || die "man does not find tarnwell-convert(1)"
else
    echo "note: dpkg is set to leave out manual pages here"
fi
desktop-file-validate --no-hints /usr/share/applications/tarnwell-converter.desktop
appstreamcli validate --no-net /usr/share/metainfo/example.vellicor.TarnwellConverter.metainfo.xml >/dev/null
# A project of a user's embeds files through the installed CMake package.
bash "$root/tests/packaging/embed_consumer.sh" "" auto c-string
# The desktop finds the entry among the system's and starts the installed program from it.
bash "$root/tests/packaging/launch_from_desktop_entry.sh" /usr "$close_window" "$caption"

apt_get remove -y -qq "$package" >"$out/apt-remove.log" 2>&1 || {
    cat "$out/apt-remove.log" >&2
    die "apt-get remove $package failed"
}
status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
[[ -z $status || $status == *not-installed ]] || die "after removal dpkg still has $package as '$status'"
for file in "${files[@]}"; do
    [[ ! -e $file ]] || die "$file is left after removal"
done
for dir in "${missing_dirs[@]}"; do
    [[ ! -e $dir ]] || die "$dir is left after removal"
done
remove_everything
trap - EXIT
[[ $(installed_packages) == "$before" ]] || die "the installed packages differ from before the test"
echo "removed cleanly: no file, folder or package of it is left"
