#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the layout a Debian
# desktop expects, and that the desktop entry and the AppStream file validate.
# usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
prefix="$root/usr"
missing=0
for path in \
    bin/quillmoor bin/quillmoor-print \
    share/quillmoor/Samples \
    share/applications/org.quillmoor.Quillmoor.desktop \
    share/metainfo/org.quillmoor.Quillmoor.metainfo.xml \
    share/icons/hicolor/32x32/apps/quillmoor.png \
    share/icons/hicolor/48x48/apps/quillmoor.png \
    share/icons/hicolor/128x128/apps/quillmoor.png \
    share/icons/hicolor/256x256/apps/quillmoor.png \
    share/man/man1/quillmoor.1.gz share/man/man1/quillmoor-print.1.gz \
    share/bash-completion/completions/quillmoor-print \
    share/doc/quillmoor/copyright share/doc/quillmoor/changelog.gz \
    lib/systemd/user/quillmoor-watch@.service; do
    if [ ! -e "$prefix/$path" ]; then
        echo "missing: /usr/$path"
        missing=1
    fi
done
[ -n "$(ls "$prefix/share/quillmoor/Samples")" ] || { echo "no samples installed"; missing=1; }
[ ! -e "$prefix/bin/Samples" ] || { echo "samples left beside the programs"; missing=1; }
[ "$missing" -eq 0 ]
desktop-file-validate "$prefix/share/applications/org.quillmoor.Quillmoor.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quillmoor.Quillmoor.metainfo.xml"
"$prefix/bin/quillmoor-print" --version
# The browser is a program of its own: no web engine library is linked in.
for program in quillmoor quillmoor-print; do
    if ldd "$prefix/bin/$program" | grep -q libQt6WebEngine; then
        echo "$program links Qt WebEngine"
        exit 1
    fi
done
# Both answer --help and --version without a display.
for program in quillmoor quillmoor-print; do
    for option in --help --version; do
        # Read whole: a reader that stops early would break the pipe of a long help.
        printed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
            "$prefix/bin/$program" "$option")
        [ -n "$printed" ] || { echo "$program $option printed nothing"; exit 1; }
    done
done
# The watch service, as systemd would load it for ~/PrintMe, naming the
# program where this tree has it.
unit="$root/units/quillmoor-watch@$(systemd-escape --path "$HOME/PrintMe").service"
mkdir -p "$root/units" "$root/runtime"
sed "s|ExecStart=/usr/bin/|ExecStart=$prefix/bin/|" \
    "$prefix/lib/systemd/user/quillmoor-watch@.service" >"$unit"
grep -q "^ExecStart=$prefix/bin/quillmoor-print --watch /%I " "$unit"
XDG_RUNTIME_DIR="$root/runtime" systemd-analyze verify --user --man=no "$unit"
echo "install layout: fine"
