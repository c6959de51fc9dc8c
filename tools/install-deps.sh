#!/usr/bin/env bash
# Installs everything the build, the tests and the program need on Debian 12
# and 13.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
packages=(
    build-essential cmake ninja-build clang-format clang-tidy git
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-pdf-dev libgl-dev chromium-headless-shell
    libcups2-dev libqpdf-dev fonts-liberation
    cups cups-client cups-bsd poppler-utils
    desktop-file-utils appstream dpkg-dev file lintian systemd
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
