#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
seconds=${1:-5}
# Whichever clang is installed: the plain name, else the newest versioned one.
find_tool() {
  command -v "$1" 2>/dev/null && return
  compgen -c "$1-" | grep -E "^$1-[0-9]+$" | sort -t- -k2 -n | tail -n 1
}
cc=$(find_tool clang)
cxx=$(find_tool clang++)
if [[ -z "$cc" || -z "$cxx" ]]; then
  echo "fuzz.sh: no clang found (tools/install-deps.sh installs one)" >&2
  exit 1
fi
CC=$cc CXX=$cxx cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMORVAI_FUZZ=ON -DMORVAI_TESTS=OFF -DMORVAI_BENCH=OFF -DMORVAI_TOOLS=ON
# Only what this build makes runs: a target removed from the sources leaves no old program.
rm -f build-fuzz/fuzz/fuzz_*
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
export SDL_VIDEODRIVER=dummy MORVAI_MESSAGEBOX=stderr
for f in build-fuzz/fuzz/fuzz_*; do
  [[ -x "$f" ]] || continue
  name=$(basename "$f")
  corpus=build-fuzz/corpus/$name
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
