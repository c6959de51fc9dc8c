#!/usr/bin/env bash
# quillmoor-print against the ways one prints HTML without it, side by side in
# one run, each measured as a whole process tree (start-up included, the
# browsers' renderers too, and processes that outlive their parent) by
# bench/treemem.py, repeated, medians reported:
#   quillmoor-print --jobs 2 (also with --settle 0), -d QUEUE --list LIST
#   the same program as built with Qt WebEngine (the commit before the move to
#   the headless shell, WEBENGINE_COMMIT), --jobs 2
#   Debian's chromium-headless-shell driven through Puppeteer with two pages
#   at once, then lp; and that harness without lp (its limit)
# on generated documents and on 50 real documentation pages (the Rust
# standard library's, as Debian's rust-doc installs them, every page
# printed); then one small document from start to its job, the memory of
# quillmoor-print after 50, 500 and 1,000 documents of one run, and a list
# of a million missing files.
# usage: bash bench/cli.sh [GENERATED [REPEATS]]
set -euo pipefail
cd "$(dirname "$0")/.."
GENERATED=${1:-100}
REPEATS=${2:-3}
LONG_RUN=${LONG_RUN:-1010}
WEBENGINE_COMMIT=${WEBENGINE_COMMIT:-ba878a5}
SHELL_PROGRAM=/usr/lib/chromium/chromium-headless-shell
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
bash tools/install-deps.sh
missing=()
[ -d /usr/share/doc/rust-doc/html/std ] || missing+=(rust-doc)
dpkg-query -W -f='${Status}' qt6-webengine-dev 2>/dev/null | grep -q 'install ok installed' ||
    missing+=(qt6-webengine-dev)
command -v npm >/dev/null || missing+=(npm)
command -v python3 >/dev/null || missing+=(python3)
command -v bc >/dev/null || missing+=(bc)
if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
bash tools/start-test-cups.sh >/dev/null
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILLMOOR_BENCH=ON >/dev/null
cmake --build build-bench --target quillmoor-print >/dev/null
# The program as it was with Qt WebEngine, built from its own commit.
if [ ! -x build-webengine/src/quillmoor-print ]; then
    rm -rf build-webengine-src
    git worktree add --force --detach build-webengine-src "$WEBENGINE_COMMIT" >/dev/null 2>&1
    cmake -S build-webengine-src -B build-webengine -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DQUILLMOOR_BENCH=ON >/dev/null
    cmake --build build-webengine --target quillmoor-print >/dev/null
    git worktree remove --force build-webengine-src
fi

work=$(mktemp -d)
queue="quillmoor-cli-bench-$$"
mkdir -p "$work/capture" "$work/client" "$work/home" "$work/pdf" "$work/generated" "$work/npm"
chmod 0777 "$work/capture"
cleanup() { $SUDO lpadmin -x "$queue" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
$SUDO lpadmin -p "$queue" -E -v "quillmoor-capture:$work/capture"
export CUPS_SERVERROOT="$work/client" HOME="$work/home"

npm install --silent --prefix "$work/npm" puppeteer-core@24 >/dev/null
cp bench/puppeteer-print.js "$work/npm/"

# Generated documents: text, a 20-row table and a picture each.
python3 - "$work/generated" "$LONG_RUN" <<'PY'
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
    open(f'{folder}/document-{i:04d}.html', 'w').write(
        f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>Report {i}</title>"
        "<style>body{font-family:Arial;margin:2em}table{border-collapse:collapse}td,th{border:1px solid #888;padding:4px}</style>"
        f"</head><body><h1>Quarterly report {i}</h1>{text}<img src='chart.png'>"
        f"<table><tr><th>Article</th><th>Quantity</th><th>Price</th></tr>{rows}</table></body></html>")
PY
ls "$work"/generated/document-*.html > "$work/long.txt"
head -n "$GENERATED" "$work/long.txt" > "$work/generated.txt"
# The Rust standard library's reference: the first 50 pages of its types and
# modules (long pages with scripts, web fonts and a sidebar).
find -L /usr/share/doc/rust-doc/html/std -mindepth 2 -maxdepth 2 \
    \( -name 'struct.*.html' -o -name 'trait.*.html' -o -name 'index.html' \) |
    LC_ALL=C sort | head -n 50 > "$work/real.txt"
head -n 1 "$work/generated.txt" > "$work/one.txt"

# The contenders, each one command that treemem.py runs and measures.
quillmoor_command() { echo ./build-bench/src/quillmoor-print -q --jobs "$1" -d "$queue" --list "$2" "${@:3}"; }
webengine_command() { echo env QTWEBENGINE_DISABLE_SANDBOX=1 ./build-webengine/src/quillmoor-print -q --jobs 2 -d "$queue" --list "$1"; }
puppeteer_command() { echo node "$work/npm/puppeteer-print.js" "$SHELL_PROGRAM" "$queue" "$1" "$work/pdf" "${@:2}"; }
measure() { python3 bench/treemem.py -- "$@"; }
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A label=([jobs2]="quillmoor-print --jobs 2"
                  [jobs2_settle0]="--jobs 2 --settle 0"
                  [webengine]="Qt WebEngine build, --jobs 2"
                  [puppeteer2]="Puppeteer, two pages"
                  [puppeteer2_nolp]="Puppeteer, two pages, no lp")
command_for() {
    case "$1" in
    jobs2) quillmoor_command 2 "$2" ;;
    jobs2_settle0) quillmoor_command 2 "$2" --settle 0 ;;
    webengine) webengine_command "$2" ;;
    puppeteer2) puppeteer_command "$2" 2 ;;
    puppeteer2_nolp) puppeteer_command "$2" 2 --no-lp ;;
    esac
}

echo "machine: $(nproc) cores, $(free -m | awk '/Mem:/ { print $2 }') MiB; $(date -u +%F)"
for set in generated real; do
    contenders=(jobs2 jobs2_settle0 webengine puppeteer2 puppeteer2_nolp)
    count=$(wc -l < "$work/$set.txt")
    echo "== $set: $count documents, $REPEATS rounds (contenders in turn within each round)"
    declare -A seconds=() peaks=()
    for round in $(seq 1 "$REPEATS"); do
        for contender in "${contenders[@]}"; do
            # shellcheck disable=SC2046
            result=$(measure $(command_for "$contender" "$work/$set.txt"))
            if [ "$(field "$result" status)" != 0 ]; then
                echo "  $contender failed: $result" >&2
                exit 1
            fi
            seconds[$contender]+="$(field "$result" seconds) "
            peaks[$contender]+="$(field "$result" peak_pss_mib) "
            printf '  round %d %-30s %7.2f s  peak %6.1f MiB\n' "$round" "${label[$contender]}" \
                "$(field "$result" seconds)" "$(field "$result" peak_pss_mib)"
        done
    done
    echo "| contender | median time | documents per second | median peak memory (PSS, whole tree) |"
    echo "|---|---|---|---|"
    for contender in "${contenders[@]}"; do
        m=$(printf '%s\n' ${seconds[$contender]} | median)
        p=$(printf '%s\n' ${peaks[$contender]} | median)
        eval "median_$contender=$m"
        eval "peak_$contender=$p"
        printf '| %s | %.2f s | %.2f | %.0f MiB |\n' "${label[$contender]}" "$m" \
            "$(echo "$count / $m" | bc -l)" "$p"
    done
    printf -- '--jobs 2 is %.2f times as fast as Puppeteer with two pages (%.2f times its limit) at %.2f times its memory, and %.2f times as fast as the Qt WebEngine build at %.2f times its memory\n' \
        "$(echo "$median_puppeteer2 / $median_jobs2" | bc -l)" \
        "$(echo "$median_puppeteer2_nolp / $median_jobs2" | bc -l)" \
        "$(echo "$peak_jobs2 / $peak_puppeteer2" | bc -l)" \
        "$(echo "$median_webengine / $median_jobs2" | bc -l)" \
        "$(echo "$peak_jobs2 / $peak_webengine" | bc -l)"
    unset seconds peaks
done

echo "== one small document, from start to its job"
for round in $(seq 1 "$REPEATS"); do
    for contender in jobs2 webengine; do
        # shellcheck disable=SC2046
        result=$(measure $(command_for "$contender" "$work/one.txt"))
        printf '  round %d %-30s %5.2f s\n' "$round" "${label[$contender]}" "$(field "$result" seconds)"
    done
done

echo "== memory over one long run: $LONG_RUN generated documents, quillmoor-print --jobs 2"
for round in $(seq 1 "$REPEATS"); do
    python3 bench/treemem.py --mark 50 --mark 500 --mark 1000 -- \
        ./build-bench/src/quillmoor-print --jobs 2 -d "$queue" --list "$work/long.txt"
done

echo "== a million missing files, quillmoor-print --pdf-dir (skipped, as --on-error skip does)"
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    for i in range(1000000): f.write(f'/nonexistent/quillmoor-bench/file-{i}.html\n')
" "$work/missing.txt"
for round in $(seq 1 "$REPEATS"); do
    python3 bench/treemem.py -- ./build-bench/src/quillmoor-print -q --pdf-dir "$work/pdf" \
        --list "$work/missing.txt" --report "$work/missing.jsonl"
done

echo "== pages and text of the real sets, as quillmoor-print renders them"
for set in real; do
    rm -rf "$work/pages"
    ./build-bench/src/quillmoor-print -q --pdf-dir "$work/pages" --list "$work/$set.txt" --report "$work/pages.jsonl" || true
    pages=$(python3 -c "import json,sys; print(sum(json.loads(l).get('pages', 0) for l in open(sys.argv[1])))" "$work/pages.jsonl")
    text=$(for pdf in "$work"/pages/*.pdf; do pdftotext "$pdf" - 2>/dev/null; done | tr -s '[:space:]' ' ' | sha256sum | cut -c1-16)
    echo "$set: $pages pages, text $text"
done
