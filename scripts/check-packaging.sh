#!/usr/bin/env bash
# The installation checks of CI: builds (or reuses) a build folder, installs it into a temporary
# prefix and checks it (tests/packaging/check-install.sh: files, vorlix-cli --version, desktop
# entry, AppStream metadata, mime type, manual pages), then builds the three Debian packages with
# CPack from an optimised, hardened build, checks them with lintian (no error, no warning),
# installs them with apt-get, runs the installed programs and removes the packages again.
#   BUILD_DIR=build-release scripts/check-packaging.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-packaging

build_dir=${BUILD_DIR:-build-release}
# The packages carry no tests: the release build leaves them out.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir"
tests/packaging/check-install.sh "$build_dir" tests/fixtures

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
rm -f "$build_dir"/vorlix*_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=()
for package in "${packages[@]}"; do
    found=("$build_dir/${package}"_*_amd64.deb)
    [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || fail "cpack made no ${package}_<version>_amd64.deb"
    debs+=("$(realpath "${found[0]}")")
done

depends() { dpkg-deb -f "$1" Depends; }
# The window: Qt's widgets; the command line: no widgets, so that a bench needs no desktop.
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libqt6network6; do
    [[ $(depends "${debs[0]}") == *"$library"* ]] ||
        fail "vorlix does not depend on $library: $(depends "${debs[0]}")"
done
[[ $(dpkg-deb -f "${debs[0]}" Recommends) == *qt6-translations-l10n* ]] ||
    fail "vorlix does not recommend qt6-translations-l10n"
[[ $(depends "${debs[1]}") == *libqt6serialport6* ]] ||
    fail "vorlix-cli does not depend on libqt6serialport6: $(depends "${debs[1]}")"
for deb in "${debs[1]}" "${debs[2]}"; do
    [[ $(depends "$deb") != *libqt6widgets6* && $(depends "$deb") != *libqt6printsupport6* ]] ||
        fail "$(basename "$deb") depends on Qt's widgets: $(depends "$deb")"
done

# lintian: no error and no warning (informational notes are listed, not refused).
lintian_log=$(mktemp)
lintian --fail-on error,warning --display-info --tag-display-limit 0 "${debs[@]}" >"$lintian_log" 2>&1 ||
    { cat "$lintian_log" >&2; fail "lintian found errors or warnings"; }
[[ -s $lintian_log ]] && sed 's/^/check-packaging: lintian: /' "$lintian_log"
rm -f "$lintian_log"

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }
trap 'apt_get remove "${packages[@]}" >/dev/null || true' EXIT
apt_get install "${debs[@]}" >/dev/null
version=$(/usr/bin/vorlix-cli --version)
[[ $version == "vorlix-cli $(dpkg-deb -f "${debs[1]}" Version)" ]] ||
    fail "the installed vorlix-cli --version printed \"$version\""
window=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/vorlix --version 2>&1) ||
    fail "the installed vorlix --version failed without a display: $window"
[[ $window == "Vorlix ${version#vorlix-cli }" ]] ||
    fail "the installed vorlix --version printed \"$window\""
/usr/bin/vorlix-modsim --help >/dev/null || fail "the installed vorlix-modsim --help failed"
[[ -f /usr/share/applications/cz.vorlix.Vorlix.desktop ]] || fail "no desktop entry in /usr"
[[ -f /usr/share/man/cs/man1/vorlix-cli.1.gz ]] || fail "no Czech manual page in /usr"
apt_get remove "${packages[@]}" >/dev/null
trap - EXIT
echo "check-packaging: $(basename -a "${debs[@]}" | tr '\n' ' ')built, checked by lintian," \
    "installed ($version) and removed"
