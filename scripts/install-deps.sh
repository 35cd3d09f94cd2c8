#!/usr/bin/env bash
# Installs the Debian packages Vorlix needs to build, test and run. Quick when all are present;
# with --update it always refreshes the package lists first (what a fresh machine needs);
# --with-packaging adds the tools that check the installation and build the Debian packages.
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev qt6-serialport-dev qt6-svg-dev
          libxkbcommon-dev fonts-dejavu-core clang libclang-rt-dev clang-format
          qt6-translations-l10n poppler-utils qcoro-qt6-dev libqt6sql6-sqlite libqt6sql6-psql
          postgresql fonts-noto-mono fonts-urw-base35 libxcb-damage0-dev
          dbus-daemon) # the private session bus of the hand-over tests
# The shells of vorlix-cli's completions, which its tests run them in.
packages+=(zsh fish)
[[ " $* " == *" --with-xvfb "* ]] && packages+=(xvfb xauth openbox imagemagick xdotool)
[[ " $* " == *" --with-packaging "* ]] &&
    packages+=(desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl file
               dpkg-dev debhelper man-db bash-completion hicolor-icon-theme lintian)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

if [[ " $* " == *" --update "* || ${#missing[@]} -gt 0 ]]; then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    [[ ${#missing[@]} -gt 0 ]] &&
        $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 \
            "${missing[@]}"
fi
exit 0
