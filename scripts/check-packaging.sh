#!/usr/bin/env bash
# The packaging checks of CI: builds the Debian source package and the three binary packages from
# debian/ with dpkg-buildpackage (optimised, hardened, without tests), checks the installation of
# that build (tests/packaging/check-install.sh: files, desktop entry, AppStream metadata, mime
# type, manual pages), checks the packages' dependencies, runs lintian on the .changes (source and
# binaries: no error, no warning, nothing pedantic but what debian/ overrides with a reason),
# installs the packages with apt-get, runs the installed programs and removes the packages again.
# The build runs in a copy of the source (what git tracks, and new files it does not ignore)
# under PACKAGE_DIR, where the .dsc, the tarball, the .deb files and the .changes stay; the
# working tree is left as it was.
#   PACKAGE_DIR=build-deb scripts/check-packaging.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-packaging

fail() {
    echo "check-packaging: $*" >&2
    exit 1
}

packages=(vorlix vorlix-cli vorlix-modsim)
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        fail "$package is installed already; remove it first (apt-get remove $package)"
    fi
done

work=$(realpath -m "${PACKAGE_DIR:-build-deb}")
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
source_dir=$work/vorlix-$version
rm -rf "$work"
mkdir -p "$source_dir"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        [[ -e $file ]] && printf '%s\0' "$file"
    done |
    tar -c --null --no-recursion -T - | tar -x -C "$source_dir"

# ccache where it is installed, with the cache and settings of whoever runs this: debhelper gives
# the build a home of its own.
if command -v ccache >/dev/null; then
    export VORLIX_COMPILER_LAUNCHER=ccache
    CCACHE_DIR=$(ccache -k cache_dir)
    export CCACHE_DIR
    for config in "${CCACHE_CONFIGPATH:-}" "${XDG_CONFIG_HOME:-$HOME/.config}/ccache/ccache.conf" \
        "$HOME/.ccache/ccache.conf"; do
        if [[ -n $config && -f $config ]]; then
            export CCACHE_CONFIGPATH=$config
            break
        fi
    done
fi
build_log=$work/build.log
# The check builds without debug information and so without the -dbgsym packages (the packages
# it checks are otherwise what a distribution builds): that keeps CI's cold build within its
# time. DEB_CXXFLAGS_STRIP= (empty) keeps the debug information and the -dbgsym packages.
debug_options=
[[ ${DEB_CXXFLAGS_STRIP--g} == *-g* ]] && debug_options=noddebs
(cd "$source_dir" &&
    DEB_CXXFLAGS_STRIP=${DEB_CXXFLAGS_STRIP--g} \
    DEB_BUILD_OPTIONS="parallel=$(nproc) $debug_options ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc) \
    >"$build_log" 2>&1 || { tail -n 60 "$build_log" >&2; fail "dpkg-buildpackage failed ($build_log)"; }

changes=$work/vorlix_${version}_${arch}.changes
[[ -f $changes && -f $work/vorlix_$version.dsc ]] || fail "dpkg-buildpackage made no $changes"
debs=()
for package in "${packages[@]}"; do
    deb=$work/${package}_${version}_${arch}.deb
    [[ -f $deb ]] || fail "dpkg-buildpackage made no $(basename "$deb")"
    debs+=("$deb")
done

# The installation of the packages' own build.
tests/packaging/check-install.sh "$source_dir/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" \
    tests/fixtures

# The source package holds the source alone: no build folder, nothing debhelper left.
tarball=$(ls "$work"/vorlix_"$version".tar.*)
! tar -tf "$tarball" | grep -E '^[^/]+/(build[^/]*|obj-[^/]*|debian/(tmp|\.debhelper|vorlix[^/]*))/' ||
    fail "$(basename "$tarball") holds build output"

depends() { dpkg-deb -f "$1" Depends; }
# The window: Qt's widgets; the command line and the simulator: no widgets, so that a bench needs
# no desktop.
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libqt6dbus6; do
    [[ $(depends "${debs[0]}") == *"$library"* ]] ||
        fail "vorlix does not depend on $library: $(depends "${debs[0]}")"
done
[[ $(dpkg-deb -f "${debs[0]}" Recommends) == *qt6-translations-l10n* ]] ||
    fail "vorlix does not recommend qt6-translations-l10n"
[[ $(depends "${debs[1]}") == *libqt6serialport6* ]] ||
    fail "vorlix-cli does not depend on libqt6serialport6: $(depends "${debs[1]}")"
not_for_benches=(libqt6gui6 libqt6widgets6 libqt6printsupport6)
for library in "${not_for_benches[@]}"; do
    [[ $(depends "${debs[1]}") != *"$library"* ]] ||
        fail "vorlix-cli depends on $library: $(depends "${debs[1]}")"
done
for library in "${not_for_benches[@]}"; do
    [[ $(depends "${debs[2]}") != *"$library"* ]] ||
        fail "vorlix-modsim depends on $library: $(depends "${debs[2]}")"
done
# share/doc holds documentation alone: the guide the window opens is its data.
for deb in "${debs[@]}"; do
    extra=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep '^\./usr/share/doc/[^/]*/.' |
        grep -vE '/(README\.md(\.gz)?|changelog\.gz|copyright)$' || true)
    [[ -z $extra ]] || fail "$(basename "$deb") puts more than documentation in share/doc: $extra"
done
[[ $(dpkg-deb -c "${debs[0]}") == *" ./usr/share/vorlix/guide/index.html"* ]] ||
    fail "vorlix ships no user guide in /usr/share/vorlix/guide"

# lintian on the source and every binary package: no error, no warning, nothing pedantic (notes
# are listed, not refused).
lintian_log=$(mktemp)
lintian --fail-on error,warning,pedantic --pedantic --display-info --tag-display-limit 0 \
    "$changes" >"$lintian_log" 2>&1 ||
    { cat "$lintian_log" >&2; fail "lintian found errors, warnings or pedantic tags"; }
grep -v 'running with root privileges' "$lintian_log" | sed 's/^/check-packaging: lintian: /' || true
rm -f "$lintian_log"

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }
trap 'apt_get remove "${packages[@]}" >/dev/null || true' EXIT
apt_get install "${debs[@]}" >/dev/null
installed=$(/usr/bin/vorlix-cli --version)
[[ $installed == "vorlix-cli $version" ]] ||
    fail "the installed vorlix-cli --version printed \"$installed\""
window=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/vorlix --version 2>&1) ||
    fail "the installed vorlix --version failed without a display: $window"
[[ $window == "Vorlix $version" ]] || fail "the installed vorlix --version printed \"$window\""
/usr/bin/vorlix-modsim --help >/dev/null || fail "the installed vorlix-modsim --help failed"
[[ -f /usr/share/applications/cz.vorlix.Vorlix.desktop ]] || fail "no desktop entry in /usr"
[[ -f /usr/share/man/cs/man1/vorlix-cli.1.gz ]] || fail "no Czech manual page in /usr"
[[ -f /usr/share/vorlix/guide/index.html ]] || fail "no user guide in /usr/share/vorlix/guide"
apt_get remove "${packages[@]}" >/dev/null
trap - EXIT
for package in "${packages[@]}"; do
    ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
        fail "$package is still installed after apt-get remove"
done
[[ ! -e /usr/share/vorlix ]] || fail "/usr/share/vorlix is left after the packages are removed"
rm -rf "$source_dir"
echo "check-packaging: $(basename "$changes"): $(basename -a "${debs[@]}" | tr '\n' ' ')built" \
    "from the source package, checked by lintian, installed ($installed) and removed"
