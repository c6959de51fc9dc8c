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
    # The web engine's own code trips the size check of operator delete;
    # leaks of the libraries at exit are not the program's. A callback that
    # writes into a wait that has returned is a stack use after return.
    export ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1
fi
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
bash tools/start-test-cups.sh
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --no-tests=error
