#!/usr/bin/env bash
# A mixed run of 20 entries (normal pages, no answer, 404, 50 MB, alert()
# loop) to a capture queue, with its real limits: per-entry outcomes and
# times, memory before and after, then what the queue received.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
bash tools/install-deps.sh
bash tools/start-test-cups.sh >/dev/null
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILLMOOR_BENCH=ON >/dev/null
cmake --build build-bench --target bench_mixedrun >/dev/null

work=$(mktemp -d)
queue="quillmoor-mixed-$$"
mkdir -p "$work/capture" "$work/client" "$work/home"
chmod 0777 "$work/capture"
cleanup() { $SUDO lpadmin -x "$queue" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
$SUDO lpadmin -p "$queue" -E -v "quillmoor-capture:$work/capture"
export CUPS_SERVERROOT="$work/client"


HOME="$work/home" QT_QPA_PLATFORM=offscreen ./build-bench/bench/bench_mixedrun "$queue"

echo "== jobs the queue received, in order"
for _ in $(seq 1 60); do
    [ "$(ls "$work"/capture/job-*.pdf 2>/dev/null | wc -l)" -ge 21 ] && break
    sleep 1
done
n=0
for pdf in "$work"/capture/job-*.pdf; do
    n=$((n + 1))
    [ "$n" -eq 1 ] && continue # the engine's warm-up document
    title=$(cat "${pdf%.pdf}.title")
    text=$(pdftotext -l 1 "$pdf" - 2>/dev/null | tr -s ' \n' ' ' | cut -c1-60)
    pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
    printf '%2d %-45s %4s pages  %s\n' "$((n - 1))" "${title##*/}" "$pages" "$text"
done
