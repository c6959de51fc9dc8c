#!/usr/bin/env bash
# quillmoor-print against the ways one prints HTML without it, side by side in
# one run, each timed as a whole process (start-up included), repeated:
#   1. quillmoor-print -d QUEUE --list LIST
#   2. one headless Chromium per document (--print-to-pdf), then lp
#   3. one long-running headless Chromium driven through Puppeteer, then lp
# on generated documents and on 50 real multi-page HTML documents (the
# Python library reference that Debian's python3.11-doc installs).
# usage: bash bench/cli.sh [GENERATED [REPEATS]]
set -euo pipefail
cd "$(dirname "$0")/.."
GENERATED=${1:-50}
REPEATS=${2:-3}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
bash tools/install-deps.sh
missing=()
command -v chromium >/dev/null || missing+=(chromium)
[ -d /usr/share/doc/python3.11/html/library ] || missing+=(python3.11-doc)
command -v npm >/dev/null || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
bash tools/start-test-cups.sh >/dev/null
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench --target quillmoor-print >/dev/null

work=$(mktemp -d)
queue="quillmoor-cli-bench-$$"
mkdir -p "$work/capture" "$work/client" "$work/home" "$work/pdf" "$work/generated" "$work/npm"
chmod 0777 "$work/capture"
cleanup() { $SUDO lpadmin -x "$queue" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
$SUDO lpadmin -p "$queue" -E -v "quillmoor-capture:$work/capture"
export CUPS_SERVERROOT="$work/client" HOME="$work/home"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
npm install --silent --prefix "$work/npm" puppeteer-core@24 >/dev/null
cp bench/puppeteer-print.js "$work/npm/"

# Generated documents: text, a 20-row table and a picture each.
python3 - "$work/generated" "$GENERATED" <<'PY'
import sys, zlib, struct
folder, count = sys.argv[1], int(sys.argv[2])
def png(width, height):
    raw = b''.join(b'\x00' + b''.join(bytes((x * 255 // width, y * 255 // height, 160))
                                      for x in range(width)) for y in range(height))
    chunk = lambda kind, data: (struct.pack('>I', len(data)) + kind + data +
                                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
open(f'{folder}/chart.png', 'wb').write(png(320, 200))
for i in range(1, count + 1):
    rows = ''.join(f'<tr><td>Article {r}</td><td>{r * 3}</td><td>{r * 7}.50</td></tr>' for r in range(1, 21))
    text = ''.join(f'<p>Paragraph {p} of report {i}. ' + 'The figures of this quarter are set out below. ' * 6 + '</p>' for p in range(4))
    open(f'{folder}/document-{i:03d}.html', 'w').write(
        f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>Report {i}</title>"
        "<style>body{font-family:Arial;margin:2em}table{border-collapse:collapse}td,th{border:1px solid #888;padding:4px}</style>"
        f"</head><body><h1>Quarterly report {i}</h1>{text}<img src='chart.png'>"
        f"<table><tr><th>Article</th><th>Quantity</th><th>Price</th></tr>{rows}</table></body></html>")
PY
ls "$work"/generated/document-*.html > "$work/generated.txt"
ls /usr/share/doc/python3.11/html/library/*.html | head -n 50 > "$work/real.txt"

seconds() { # runs a command, prints its wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
quillmoor() { ./build-bench/src/quillmoor-print -q -d "$queue" --list "$1"; }
per_document() {
    local n=0
    while IFS= read -r document; do
        n=$((n + 1))
        chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
            --disable-component-update --disable-sync --user-data-dir="$work/profile" \
            --print-to-pdf="$work/pdf/chromium-$n.pdf" "file://$document"
        lp -d "$queue" -t "$document" "$work/pdf/chromium-$n.pdf"
    done < "$1"
}
puppeteer() { node "$work/npm/puppeteer-print.js" /usr/bin/chromium "$queue" "$1" "$work/pdf"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

pages=0
for set in generated real; do
    count=$(wc -l < "$work/$set.txt")
    echo "== $set: $count documents, $REPEATS runs, seconds per run (whole process)"
    declare -A times=()
    for run in $(seq 1 "$REPEATS"); do
        for contender in quillmoor per_document puppeteer; do
            t=$(seconds "$contender" "$work/$set.txt")
            times[$contender]+="$t "
            printf '  run %d %-13s %7.2f s\n' "$run" "$contender" "$t"
        done
    done
    for contender in quillmoor per_document puppeteer; do
        m=$(printf '%s\n' ${times[$contender]} | median)
        printf '%-13s median %7.2f s  %6.2f documents per second\n' "$contender" "$m" \
            "$(echo "$count / $m" | bc -l)"
        eval "median_$contender=$m"
    done
    printf 'quillmoor-print is %.2f times as fast as one Chromium per document, %.2f times as fast as Puppeteer\n' \
        "$(echo "$median_per_document / $median_quillmoor" | bc -l)" \
        "$(echo "$median_puppeteer / $median_quillmoor" | bc -l)"
    unset times
done
echo "== pages of the real set, as quillmoor-print renders them"
./build-bench/src/quillmoor-print -q --pdf-dir "$work/pages" --list "$work/real.txt" --report "$work/pages.jsonl" || true
python3 -c "import json,sys; print(sum(json.loads(l).get('pages', 0) for l in open(sys.argv[1])))" "$work/pages.jsonl"
