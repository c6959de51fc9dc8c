#!/usr/bin/env bash
# Installs the dependencies, builds quillmoor and quillmoor-print, and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-release --target quillmoor quillmoor-print
exec ./build-release/src/quillmoor "$@"
