#!/usr/bin/env bash
# The idle client's processor use: writes the test world into a temporary folder, starts the
# client there on a virtual X server (Xvfb), lets it settle on its first screen, then reads the
# client's user and system time from /proc over 30 seconds and prints the share of one core.
# Target: under 5%.
#   tools/idle-cpu.sh [build folder, default build-release] [seconds, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
seconds=${2:-30}
for program in "$build/morvai" "$build/tools/worldgen"; do
  [[ -x "$program" ]] || { echo "idle-cpu: $program is not built" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "idle-cpu: xvfb-run is not installed" >&2; exit 1; }

world=$(mktemp -d)
trap 'rm -rf "$world"' EXIT
"$build/tools/worldgen" "$world" >/dev/null
cp "$build/morvai" "$world/morvai"

# Inside the X server: start the client, settle, measure, stop it.
measure='
  cd "$WORLD"
  ./morvai > client.out 2> client.err & pid=$!
  sleep 5
  kill -0 $pid 2>/dev/null || { echo "the client ended early" >&2; cat client.err >&2; exit 1; }
  ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  before=$(ticks); start=$(date +%s.%N)
  sleep "$SECONDS_TO_MEASURE"
  after=$(ticks); end=$(date +%s.%N)
  kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" "BEGIN {
    share = 100 * t / hz / (e - s);
    printf \"idle client: %.1f%% of one core over %.0f s (target under 5%%: %s)\n\", share, e - s, share < 5 ? \"met\" : \"NOT met\" }"
'
WORLD="$world" SECONDS_TO_MEASURE="$seconds" SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s '-screen 0 1024x768x24' /bin/bash -c "$measure"
