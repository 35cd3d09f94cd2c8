#!/usr/bin/env bash
# The installation checks of CI: builds (or reuses) a build folder, installs it into a temporary
# prefix and checks it (tests/packaging/check-install.sh: files, vorlix-cli --version, desktop
# entry, AppStream metadata, mime type), then builds the Debian package with CPack, installs it
# with apt-get, runs the installed vorlix-cli and removes the package again.
#   BUILD_DIR=build-release BUILD_TYPE=Release scripts/check-packaging.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-packaging

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" >/dev/null
cmake --build "$build_dir"
tests/packaging/check-install.sh "$build_dir" tests/fixtures

fail() {
    echo "check-packaging: $*" >&2
    exit 1
}

if dpkg-query -W -f='${Status}' vorlix 2>/dev/null | grep -q 'ok installed'; then
    fail "a vorlix package is installed already; remove it first (apt-get remove vorlix)"
fi
rm -f "$build_dir"/vorlix_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/vorlix_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no vorlix_<version>_amd64.deb"
deb=$(realpath "${debs[0]}")
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libqt6network6 \
    qt6-translations-l10n; do
    [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }
trap 'apt_get remove vorlix >/dev/null || true' EXIT
apt_get install "$deb" >/dev/null
version=$(/usr/bin/vorlix-cli --version)
[[ $version == "vorlix-cli $(dpkg-deb -f "$deb" Version)" ]] ||
    fail "the installed vorlix-cli --version printed \"$version\""
[[ -f /usr/share/applications/cz.vorlix.Vorlix.desktop ]] || fail "no desktop entry in /usr"
apt_get remove vorlix >/dev/null
trap - EXIT
echo "check-packaging: $(basename "$deb") built, installed ($version) and removed"
