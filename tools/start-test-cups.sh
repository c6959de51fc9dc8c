#!/usr/bin/env bash
# Gets a CUPS scheduler ready for the end-to-end tests: installs the test
# suite's capture backend and starts cupsd when it is not running.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
# Owner-only permissions make the scheduler run the backend as root, so it
# can write into the test's folders.
$SUDO install -o root -g root -m 0700 tests/printing/quillmoor-capture \
    /usr/lib/cups/backend/quillmoor-capture
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    $SUDO mkdir -p /run/cups
    $SUDO cupsd
    for _ in $(seq 1 50); do
        lpstat -r 2>/dev/null | grep -q 'is running' && break
        sleep 0.2
    done
fi
lpstat -r
