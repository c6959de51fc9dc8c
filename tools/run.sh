#!/usr/bin/env bash
# Installs the dependencies, builds Quillmoor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-release --target quillmoor
if [ "$(id -u)" -eq 0 ]; then
    # The web engine's sandbox refuses to run as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec ./build-release/src/quillmoor "$@"
