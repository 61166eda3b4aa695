#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/test.sh             the normal build (build/)
#   tools/test.sh --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/)
#   tools/test.sh --plain     the drawing spans without their x86 vector paths, as on other
#                             processors (build-plain/): only the test programs that draw
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DMORVAI_SANITIZE=ON -DMORVAI_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
if [[ "${1:-}" == "--plain" ]]; then
  build=build-plain
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAI_PLAIN_SPANS=ON -DMORVAI_BENCH=OFF)
fi

jobs=$(nproc)
cmake -S . -B "$build" -G Ninja "${flags[@]}"
if [[ "$build" == build-plain ]]; then
  # The plain spans change nothing but the drawing routines: the programs that test them suffice.
  cmake --build "$build" -j "$jobs" --target tests_graphics tests_ui test_world screen_client
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 -L '^(graphics|ui)$'
else
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
fi
