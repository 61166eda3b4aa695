#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
seconds=${1:-5}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMORVAI_FUZZ=ON -DMORVAI_TESTS=OFF -DMORVAI_BENCH=OFF -DMORVAI_TOOLS=ON
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
export SDL_VIDEODRIVER=dummy MORVAI_MESSAGEBOX=stderr
for f in build-fuzz/fuzz/fuzz_*; do
  [[ -x "$f" ]] || continue
  name=$(basename "$f")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=fuzz/seeds/${name#fuzz_}
  echo "== $name (${seconds}s)"
  if [[ -d "$seeds" ]]; then
    "$f" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" "$seeds"
  else
    "$f" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus"
  fi
done
