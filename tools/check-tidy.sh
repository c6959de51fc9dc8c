#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's and the
# tests' sources. Needs a build folder that has been built (its generated
# files and compile_commands.json): tools/test.sh makes build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# qpdf's headers do not compile with clang 14 and libstdc++ 12 in C++20
# (a vector of a type not yet complete): the two files that read PDFs with
# qpdf are left to the compiler's own warnings.
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'tests/*.cpp' |
    grep -v -e '^src/printing/PdfPages\.cpp$' -e '^src/printing/HeaderFooterStamp\.cpp$')
# run-clang-tidy reads each name as a pattern: anchored, with dots as dots.
patterns=()
for file in "${files[@]}"; do
    patterns+=("$(pwd)/${file//./\\.}\$")
done
status=0
output=$(run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${patterns[@]}" 2>&1) || status=$?
# The findings, without the tool's counts of what it left out.
printf '%s\n' "$output" |
    grep -v -e '^[0-9]* warnings* .*generated' -e '^Suppressed' -e '^Use -header-filter' \
        -e '^clang-tidy-[0-9]* ' -e '^Running clang-tidy' -e '^\s*$' || true
if [ "$status" -ne 0 ]; then
    echo "clang-tidy: findings above"
    exit 1
fi
echo "clang-tidy: clean"
