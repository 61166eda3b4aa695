#!/usr/bin/env bash
# The idle client's processor use: builds the client as tools/run.sh does (build-run/, Release),
# writes the test world into a temporary folder, starts the client there on a virtual X server
# (Xvfb), lets it settle on its first screen, then reads the client's user and system time from
# /proc over the measured seconds and prints the share of one core, beside the share of the SDL
# peer (bench_idle_peer: one window of the client's size and renderer that waits for events and
# draws nothing) measured on the same server. A client that ends before or during the
# measurement is a failure.
# Target: under 2% of a core.
#
# Then the world: on a virtual X server of 800 x 600 and one of 1024 x 768 (where the client's
# frame is scaled to the screen), the test server and the client; the client logs in as a player
# does (clicks and keys) and stands in map 1, then walks to and fro. Over each, the client's
# processor time, its main thread's wake-ups (voluntary switches: it slept and was woken; the
# involuntary ones, preemptions by the other processes of a loaded machine, are shown apart) and,
# from its trace's loop lines, the ticks that had work (a frame drawn or a timer due) and the
# frames shown. Then the peer on the same server: a plain SDL loop presenting a changing 800 x 600
# picture at the client's rate of shown frames. Medians of the runs.
# Targets: processor time at most 1.2 times the peer's; wake-ups at most twice the ticks with work.
#   tools/idle-cpu.sh [build folder, default build-run] [seconds, default 30; 0: no first screen]
#                     [world seconds, default 10; 0: no world] [runs, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-run}
seconds=${2:-30}
world_seconds=${3:-10}
runs=${4:-3}
command -v xvfb-run >/dev/null || { echo "idle-cpu: xvfb-run is not installed" >&2; exit 1; }
if (( world_seconds > 0 )); then
  for tool in Xvfb xdotool python3; do
    command -v $tool >/dev/null || { echo "idle-cpu: $tool is not installed" >&2; exit 1; }
  done
fi
if [[ $build == build-run ]]; then
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVAI_TESTS=OFF -DMORVAI_BENCH=OFF >/dev/null
  cmake --build build-run --target morvai worldgen testserver >/dev/null
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVAI_TESTS=OFF >/dev/null
  cmake --build build-bench --target bench_idle_peer >/dev/null
fi
for program in "$build/morvai" "$build/tools/worldgen"; do
  [[ -x "$program" ]] || { echo "idle-cpu: $program is not built" >&2; exit 1; }
done
peer=$build/bench/bench_idle_peer
[[ -x $peer ]] || peer=build-bench/bench/bench_idle_peer
[[ -x $peer ]] || peer=

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
# The world's server list names a free loopback port for the test server of the world part.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$build/tools/worldgen" "$world" --port "$port" >/dev/null
cp "$build/morvai" "$world/morvai"
[[ -n $peer ]] && cp "$peer" "$world/idle_peer"

# Inside the X server: start the client, settle, measure, stop it; then the peer.
measure='
  cd "$WORLD"
  ./morvai > client.out 2> client.err & pid=$!
  sleep 5
  kill -0 $pid 2>/dev/null || { echo "idle-cpu: FAILED: the client ended before the measurement" >&2; cat client.err >&2; exit 1; }
  ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  before=$(ticks); start=$(date +%s.%N)
  sleep "$SECONDS_TO_MEASURE"
  after=$(ticks 2>/dev/null) || after=
  end=$(date +%s.%N)
  if [[ -z $after ]] || ! kill -0 $pid 2>/dev/null; then
    echo "idle-cpu: FAILED: the client ended during the measurement" >&2; cat client.err >&2; exit 1
  fi
  kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  client=$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
    "BEGIN { printf \"%.2f\", 100 * t / hz / (e - s) }")
  peer=
  if [[ -x ./idle_peer ]]; then
    peer=$(./idle_peer --seconds "$SECONDS_TO_MEASURE" 2>/dev/null | awk "/^idle peer:/ { print \$3 }")
  fi
  awk -v c="$client" -v p="$peer" -v s="$SECONDS_TO_MEASURE" "BEGIN {
    printf \"idle client: %.1f%% of one core over %d s\", c, s;
    if (p != \"\") printf \"; SDL peer %.1f%%, ratio %.2f\", p, (p > 0 ? c / p : 0);
    printf \" (target under 2%%: %s)\n\", c < 2 ? \"met\" : \"NOT met\" }"
'
if (( seconds > 0 )); then
  WORLD="$world" SECONDS_TO_MEASURE="$seconds" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
    xvfb-run -a -s '-screen 0 1024x768x24' /bin/bash -c "$measure"
fi
(( world_seconds > 0 )) || exit 0
[[ -x "$build/tools/testserver" ]] || { echo "idle-cpu: $build/tools/testserver is not built" >&2; exit 1; }
[[ -n $peer ]] || { echo "idle-cpu: bench_idle_peer is not built" >&2; exit 1; }
bash tools/idle-world.sh "$build" "$world" "$port" "$world_seconds" "$runs"
