#!/usr/bin/env bash
# Takes the README's screenshot of the main window under Xvfb, with the
# sample documents in the print list, into docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
bash tools/install-deps.sh
if ! command -v xvfb-run >/dev/null || ! command -v import >/dev/null; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq xvfb imagemagick >/dev/null
fi
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release --target quillmoor >/dev/null
# Settings of its own, so the user's stay as they are.
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
xvfb-run -a -s "-screen 0 800x700x24" bash -c '
    cd build-release/src/Samples
    ../quillmoor "$PWD"/*.html https://example.org/report.html &
    program=$!
    sleep 6
    import -window root png:- | convert - -trim +repage ../../../docs/screenshot.png
    kill $program
'
echo "docs/screenshot.png"
