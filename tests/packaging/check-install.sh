#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop needs of it: the programs run
# (vorlix-cli --version), every file is in place, the desktop entry and the AppStream metadata
# validate, and the installed mime package recognises a project file by its name and by its
# content. Exit status 77 (skipped) when the tools are missing.
#   tests/packaging/check-install.sh BUILD_DIR FIXTURES_DIR
set -euo pipefail
build_dir=$1
fixtures=$2

for tool in update-mime-database xdg-mime mimetype desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "check-install: $tool is missing (scripts/install-deps.sh --with-packaging)" >&2
        exit 77
    fi
done

fail() {
    echo "check-install: $*" >&2
    exit 1
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/usr
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

id=cz.vorlix.Vorlix
share=$prefix/share
for file in bin/vorlix bin/vorlix-cli bin/vorlix-modsim \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/vorlix.xml \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/vorlix/guide/index.html share/vorlix/guide/obrazky/hlavni-okno.png \
    share/dbus-1/services/$id.service libexec/vorlix/vorlix-print; do
    [[ -f $prefix/$file ]] || fail "$file is not installed"
done
# The desktop starts the program over the session bus: its service file names the program (as
# configured: the prefix of the build, /usr in the packages) and the bus name its desktop entry is
# known by.
grep -qx "Name=$id" "$share/dbus-1/services/$id.service" ||
    fail "the D-Bus service file does not name $id"
grep -qE '^Exec=/(.*/)?bin/vorlix$' "$share/dbus-1/services/$id.service" ||
    fail "the D-Bus service file does not start the program: $(grep Exec= "$share/dbus-1/services/$id.service")"
grep -qx 'DBusActivatable=true' "$share/applications/$id.desktop" ||
    fail "the desktop entry is not D-Bus activatable"
# Nothing the programs need lies under share/doc, which minimal installations leave out: that is
# the packages' documentation alone (README, changelog, copyright).
[[ ! -e $share/doc ]] || fail "the installation puts $(find "$share/doc" -type f | head -1) in share/doc"
# Each program's manual page in English and Czech, which man reads without a warning.
for package in vorlix vorlix-cli vorlix-modsim; do
    for page in share/man/man1/$package.1 share/man/cs/man1/$package.1; do
        [[ -f $prefix/$page ]] || fail "$page is not installed"
        if command -v man >/dev/null; then
            warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/$page" 2>&1 \
                >/dev/null)
            [[ -z $warnings ]] || fail "$page: $warnings"
        fi
    done
done
for size in 16 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $png ]] || fail "the ${size} px icon is not installed"
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file -b "$png")"
done
completion=$share/bash-completion/completions/vorlix-cli
if [[ -f $(dirname "$0")/../../cli/completion/vorlix-cli ]]; then
    [[ -f $completion ]] || fail "the completion is not installed"
    if [[ -f /usr/share/bash-completion/bash_completion ]]; then
        # What bash offers after "vorlix-cli " and after "vorlix-cli write --c".
        complete_words() {
            bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
                COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"
                COMP_POINT=${#COMP_LINE}; _vorlix_cli; echo "${COMPREPLY[*]}"' _ "$completion" "$@"
        }
        offered=" $(complete_words vorlix-cli "") "
        for command in show info read verify write compare calibrate measure; do
            [[ $offered == *" $command "* ]] ||
                fail "the completion offers \"$offered\" for a command, without $command"
        done
        [[ $(complete_words vorlix-cli write --c) == --compare ]] ||
            fail "the completion offers \"$(complete_words vorlix-cli write --c)\" for write --c"
        # After --port: the port names, and device paths (here /dev/tty, which every machine has).
        [[ " $(complete_words vorlix-cli --port "") " == *" COM1 COM2 COM3 COM4 "* ]] ||
            fail "the completion offers \"$(complete_words vorlix-cli --port "")\" after --port"
        [[ " $(complete_words vorlix-cli --port /dev/tt) " == *" /dev/tty "* ]] ||
            fail "the completion offers no device path after --port /dev/tt"
    fi
    # zsh and fish find theirs where Debian's shells look for the completions of packages.
    for file in zsh/vendor-completions/_vorlix-cli fish/vendor_completions.d/vorlix-cli.fish; do
        [[ -f $share/$file ]] || fail "the completion $file is not installed"
    done
fi

version=$("$prefix/bin/vorlix-cli" --version)
[[ $version =~ ^vorlix-cli\ [0-9]+(\.[0-9]+)+$ ]] ||
    fail "vorlix-cli --version printed \"$version\""
# A bench installs vorlix-cli without the desktop stack: it links no widgets, directly or through
# QtPrintSupport.
if command -v ldd >/dev/null; then
    ! ldd "$prefix/bin/vorlix-cli" | grep -E 'libQt6(Widgets|PrintSupport)' ||
        fail "vorlix-cli links Qt's widgets"
    ! ldd "$prefix/bin/vorlix-modsim" | grep -E 'libQt6(Widgets|Gui)' ||
        fail "vorlix-modsim links QtGui or QtWidgets"
fi
# The window answers --version and --help without a display, and without Qt's warnings.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR)
window_version=$("${no_display[@]}" "$prefix/bin/vorlix" --version 2>"$tmp/stderr") ||
    fail "vorlix --version failed without a display: $(cat "$tmp/stderr")"
[[ $window_version == "Vorlix ${version#vorlix-cli }" && ! -s $tmp/stderr ]] ||
    fail "vorlix --version printed \"$window_version\" and \"$(cat "$tmp/stderr")\""
"${no_display[@]}" "$prefix/bin/vorlix" --help >"$tmp/help" 2>&1 ||
    fail "vorlix --help failed without a display: $(cat "$tmp/help")"
grep -q -- '--version' "$tmp/help" || fail "vorlix --help printed \"$(cat "$tmp/help")\""

desktop-file-validate "$share/applications/$id.desktop"
metainfo=$share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --no-color "$metainfo" >"$tmp/appstream.log" ||
    { cat "$tmp/appstream.log" >&2; fail "the AppStream metadata does not validate"; }

# Only the installed prefix and the system's own types: nothing from the user's home.
export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$tmp/home
unset XDG_CURRENT_DESKTOP
update-mime-database "$share/mime"
filetype() { xdg-mime query filetype "$1"; }
cp "$fixtures/example.prj" "$tmp/project-without-extension"
cp "$fixtures/ident-other-case.prj" "$tmp/not-a-project"
[[ $(filetype "$fixtures/example.prj") == application/x-vorlix-project ]] ||
    fail "example.prj is $(filetype "$fixtures/example.prj")"
[[ $(filetype "$tmp/project-without-extension") == application/x-vorlix-project ]] ||
    fail "a project without the extension is $(filetype "$tmp/project-without-extension")"
[[ $(filetype "$tmp/not-a-project") != application/x-vorlix-project ]] ||
    fail "a file with Ident=Project_TORVEL counts as a project"
echo "check-install: $version; installed files, metadata and mime type in order"
