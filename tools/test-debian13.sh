#!/usr/bin/env bash
# Builds Quillmoor and runs its tests on Debian 13 ("trixie"): in a tree
# made with debootstrap, entered with chroot. The tree is kept between runs
# (QUILLMOOR_TRIXIE_ROOT, default /var/tmp/quillmoor-trixie); the sources
# are copied in fresh each time. Arguments, if any, are the command run
# there instead of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${QUILLMOOR_TRIXIE_ROOT:-/var/tmp/quillmoor-trixie}
mirror=${QUILLMOOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

if ! command -v debootstrap >/dev/null; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq debootstrap
fi
if [ ! -x "$root/usr/bin/apt-get" ]; then
    $SUDO rm -rf "$root"
    $SUDO debootstrap --variant=minbase --include=ca-certificates trixie "$root" "$mirror"
fi

mounted=()
unmount_all() {
    # The tree's scheduler and anything else still running inside go first.
    for process in /proc/[0-9]*; do
        if [ "$($SUDO readlink "$process/root" 2>/dev/null)" = "$root" ]; then
            $SUDO kill -9 "${process#/proc/}" 2>/dev/null || true
        fi
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        $SUDO umount -l "${mounted[$i]}" 2>/dev/null || true
    done
}
trap unmount_all EXIT
mount_in() { # type-or-bind source target
    $SUDO mkdir -p "$root/$3"
    if [ "$1" = bind ]; then
        $SUDO mount --bind "$2" "$root/$3"
    else
        $SUDO mount -t "$1" "$2" "$root/$3"
    fi
    mounted+=("$root/$3")
}
mount_in proc proc /proc
mount_in sysfs sysfs /sys
mount_in bind /dev /dev
mount_in devpts devpts /dev/pts
mount_in tmpfs tmpfs /dev/shm
mount_in tmpfs tmpfs /run
$SUDO cp /etc/resolv.conf "$root/etc/resolv.conf"

# The sources as committed and as changed here, without build folders.
$SUDO rm -rf "$root/src/quillmoor"
$SUDO mkdir -p "$root/src/quillmoor"
git ls-files -z --cached --others --exclude-standard |
    $SUDO tar --null -T - -cf - | $SUDO tar -xf - -C "$root/src/quillmoor"

# The tree runs its own scheduler, on its own socket: the host's, reached
# over the loopback port, would not take its administration.
$SUDO chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen CUPS_SERVER=/run/cups/cups.sock \
    bash -c "cd /src/quillmoor && ${*:-bash tools/test.sh}"
