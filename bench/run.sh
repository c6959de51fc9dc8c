#!/usr/bin/env bash
# Prints N generated documents to a capture queue through Quillmoor's full
# path, then the same documents the way one would without it: one headless
# Chromium per document (--print-to-pdf) followed by lp. Prints both rates.
set -euo pipefail
cd "$(dirname "$0")/.."
N=${1:-100}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
bash tools/install-deps.sh
if ! command -v chromium >/dev/null; then
    $SUDO apt-get install -y -qq chromium >/dev/null
fi
bash tools/start-test-cups.sh >/dev/null
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILLMOOR_BENCH=ON >/dev/null
cmake --build build-bench --target bench_print >/dev/null

work=$(mktemp -d)
queue="quillmoor-bench-$$"
mkdir -p "$work/capture" "$work/client" "$work/home" "$work/pdf"
chmod 0777 "$work/capture"
cleanup() { lpadmin -x "$queue" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
lpadmin -p "$queue" -E -v "quillmoor-capture:$work/capture"
# Keep the user's own default printer: the benchmark's default goes to lpoptions
# files of its own (CUPS writes the user's under HOME, root's there too when HOME exists).
export CUPS_SERVERROOT="$work/client"


echo "== Quillmoor"
HOME="$work/home" QT_QPA_PLATFORM=offscreen ./build-bench/bench/bench_print "$queue" "$N" "$work/docs" | tee "$work/quillmoor.txt"

echo "== headless Chromium per document, then lp"
start=$(date +%s.%N)
for document in "$work"/docs/document-*.html; do
    pdf="$work/pdf/$(basename "$document" .html).pdf"
    chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$work/profile" \
        --print-to-pdf="$pdf" "file://$document" >/dev/null 2>&1
    lp -d "$queue" -t "$document" "$pdf" >/dev/null
done
end=$(date +%s.%N)
chromium_rate=$(echo "$N / ($end - $start)" | bc -l)
printf 'time: %.2f s\ndocuments per second: %.1f\n' "$(echo "$end - $start" | bc -l)" "$chromium_rate"
ours=$(sed -n 's/^documents per second: //p' "$work/quillmoor.txt")
printf '== ratio: Quillmoor is %.1f times as fast\n' "$(echo "$ours / $chromium_rate" | bc -l)"
