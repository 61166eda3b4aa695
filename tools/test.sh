#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/test.sh             the normal build (build/)
#   tools/test.sh --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/,
#                             clang; the same tree links the fuzz targets of tools/fuzz.sh)
#   tools/test.sh --tsan      the ThreadSanitizer build of the thread-heavy tests (build-tsan/):
#                             worker threads and queues, change notification, the image store
#                             and its loader, the memory manager, the socket, the pinger, the
#                             video decoded ahead, and the front end's rigs against the test server
#   tools/test.sh --plain     the drawing tests with the spans without their x86 vector paths,
#                             as on other processors: the normal tree's plain programs
#                             (build/tests-plain/), which link those spans ahead of the others
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# The clients the screen tests start check every frame they draw in parts against a whole redraw
# of it, and stop at the first that differs.
export MORVAI_FRAME_CHECK=1

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
# The plain programs' tests belong to the --plain run.
filter=(-LE '^plain$')
case "${1:-}" in
  --sanitize)
    build=build-asan
    flags=()
    filter=()
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  --tsan)
    build=build-tsan
    tsan_tests='Thread|RingBuffer|Monitor|Sync|ChangeMan|ImageStore|MemoryMan|WorkerErrorRelay|Socket|MultiConnector|Echo\.|Conversation|TestServerProgram|ConnectPane|ConnectRoad|ServerDialog|ServerListArrows|HandOver|LoginRoad|MenuMessages|MenuPassword|MenuReconnect|VersionAnswer|AccountForm|ClubCheckTest|ScriptsAtTheFrontEnd|ScriptServer|VideoPlayerTest|VideoDecodeAhead'
    # The tree compiles only the test files with a test of that selection (and their helpers).
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAI_TSAN=ON -DMORVAI_BENCH=OFF "-DMORVAI_TSAN_FILTER=$tsan_tests")
    # The test world is written by the normal tree's generator (built here when that tree lacks
    # it or it is out of date): the same world, without the detector's cost.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target worldgen
    flags+=("-DMORVAI_WORLDGEN=$PWD/build/tools/worldgen")
    # The exhaustion tests ask for more memory than exists and expect a refusal.
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$PWD/tools/tsan.supp
    filter=(-R "$tsan_tests")
    # The screen tests' real client runs inside the X libraries (and, with the accelerated
    # renderer, their GL driver), which the detector cannot see into; their threads are the same
    # ones the headless rigs run here.
    filter+=(-E 'Xvfb\.')
    ;;
  --plain)
    # The plain spans change nothing but the drawing routines: the programs that draw suffice.
    targets=(--target tests_graphics_plain tests_ui_plain test_world)
    for driver in tests/drivers/*.cpp; do targets+=("$(basename "$driver" .cpp)_plain"); done
    filter=(-L '^plain$')
    ;;
esac

jobs=$(nproc)
if [[ $build == build-asan ]]; then
  source tools/sanitize-tree.sh
else
  cmake -S . -B "$build" -G Ninja "${flags[@]}"
fi
# The layer check reads only the sources: the normal run makes it, once.
[[ -z "${1:-}" ]] && bash tools/check-layers.sh
cmake --build "$build" -j "$jobs" "${targets[@]}"
# The screen tests share a few X server slots (tests/resources.json).
# One job more than processors: many tests wait on sockets, timers and X servers.
ctest --test-dir "$build" -j "$((jobs + 1))" --output-on-failure --timeout 300 --resource-spec-file "$PWD/tests/resources.json" \
  "${filter[@]}"
