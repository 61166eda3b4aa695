#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/test.sh             the normal build (build/)
#   tools/test.sh --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/,
#                             clang; the same tree links the fuzz targets of tools/fuzz.sh)
#   tools/test.sh --tsan      the ThreadSanitizer build of the thread-heavy tests (build-tsan/):
#                             worker threads and queues, change notification, the image store
#                             and its loader, the memory manager, and the socket
#   tools/test.sh --plain     the drawing spans without their x86 vector paths, as on other
#                             processors (build-plain/): only the test programs that draw
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
filter=()
case "${1:-}" in
  --sanitize)
    build=build-asan
    flags=()
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  --tsan)
    build=build-tsan
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAI_TSAN=ON -DMORVAI_BENCH=OFF)
    # The exhaustion tests ask for more memory than exists and expect a refusal.
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1
    targets=(--target tests_app tests_graphics tests_platform)
    [[ -d tests/net ]] && targets+=(tests_net)
    filter=(-R 'Thread|RingBuffer|Monitor|Sync|ChangeMan|ImageStore|MemoryMan|WorkerErrorRelay|Socket')
    ;;
  --plain)
    # The plain spans change nothing but the drawing routines: the programs that draw suffice.
    build=build-plain
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAI_PLAIN_SPANS=ON -DMORVAI_BENCH=OFF)
    targets=(--target tests_graphics tests_ui test_world)
    for driver in tests/drivers/*.cpp; do targets+=("$(basename "$driver" .cpp)"); done
    filter=(-L '^(graphics|ui)$')
    ;;
esac

jobs=$(nproc)
if [[ $build == build-asan ]]; then
  source tools/sanitize-tree.sh
else
  cmake -S . -B "$build" -G Ninja "${flags[@]}"
fi
# The layer check reads only the sources: the normal run makes it, once.
[[ $build == build ]] && bash tools/check-layers.sh
cmake --build "$build" -j "$jobs" "${targets[@]}"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "${filter[@]}"
