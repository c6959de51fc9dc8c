#!/usr/bin/env bash
# Installs the dependencies, builds Quillmoor with its tests and runs them all.
# With --sanitize the build and the run use AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
options=(-DCMAKE_BUILD_TYPE=Debug)
if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    options+=(-DQUILLMOOR_SANITIZE=ON)
    # A callback that writes into a wait that has returned is a stack use
    # after return. Leaks are found, but for the libraries' own at exit.
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
    export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1
fi
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
bash tools/start-test-cups.sh
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --no-tests=error
