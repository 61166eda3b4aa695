#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. --brief runs each once, very shortly (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVAI_TESTS=OFF
cmake --build build-bench -j "$(nproc)"
args=()
[[ "${1:-}" == "--brief" ]] && args=(--benchmark_min_time=0.001)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MORVAI_MESSAGEBOX=stderr
for b in build-bench/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" "${args[@]}"
done
