#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them. --brief runs each once, very
# shortly, from the normal tree that tools/test.sh builds (CI: it only shows they still run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
args=()
if [[ "${1:-}" == "--brief" ]]; then
  build=build
  args=(--benchmark_min_time=0.001)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  build=build-bench
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVAI_TESTS=OFF
fi
cmake --build "$build" -j "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MORVAI_MESSAGEBOX=stderr
# bench_display_x11 and bench_start start a private Xvfb themselves (SDL's X11 driver, as players
# have it) and say that they were skipped where it is not installed.
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "${args[@]}"
done
# The main loop's wait as players have it: a window on an X server.
if command -v xvfb-run >/dev/null && [[ -x "$build/bench/bench_socket_loop" ]]; then
  echo "== bench_socket_loop (X server)"
  SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1024x768x24' "$build/bench/bench_socket_loop" "${args[@]}"
fi
