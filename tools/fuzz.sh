#!/usr/bin/env bash
# Builds the libFuzzer targets in the clang sanitizer tree (build-asan, shared with
# tools/test.sh --sanitize) and runs each for a few seconds (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
seconds=${1:-5}
source tools/sanitize-tree.sh
# Only what this build makes runs: a target removed from the sources leaves no old program.
rm -f build-asan/fuzz/fuzz_*
cmake --build build-asan -j "$(nproc)" --target fuzz_all
export SDL_VIDEODRIVER=dummy MORVAI_MESSAGEBOX=stderr
for f in build-asan/fuzz/fuzz_*; do
  [[ -x "$f" ]] || continue
  name=$(basename "$f")
  corpus=build-asan/corpus/$name
  mkdir -p "$corpus"
  seeds=fuzz/seeds/${name#fuzz_}
  # A dictionary beside the seeds, when the target has one.
  options=(-max_total_time="$seconds" -rss_limit_mb=2048)
  [[ -f "$seeds.dict" ]] && options+=(-dict="$seeds.dict")
  echo "== $name (${seconds}s)"
  if [[ -d "$seeds" ]]; then
    "$f" "${options[@]}" "$corpus" "$seeds"
  else
    "$f" "${options[@]}" "$corpus"
  fi
done
