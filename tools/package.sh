#!/usr/bin/env bash
# Builds the Debian package (Release with debug information, stripped) and
# checks it with lintian, which must report no error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-package
(cd build-package && rm -f ./*.deb && cpack -G DEB)
package=$(ls build-package/quillmoor_*.deb)
dpkg-deb --info "$package"
lintian --fail-on error --no-tag-display-limit "$package"
echo "package: $package"
