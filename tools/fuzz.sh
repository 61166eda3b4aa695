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
# Allocation and release stacks five calls deep: recording thirty for every allocation cost the
# map screen's target about a tenth of its time. A finding replays from its single input, under the
# full depth when its stacks are wanted. Freed memory waits in a quarantine of 16 MB before it is
# used again (256 MB by default): a short fuzzing pass still catches a use after release of what
# the last few inputs freed, and the map screen's target no longer spends a seventh of its time
# faulting in fresh pages.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=5:quarantine_size_mb=16
# One target per processor at a time, each for the same number of seconds; each target's output
# is kept apart and shown whole when it ends, and a finding fails the run.
run_one() {
  local f=$1 seconds=$2
  local name corpus seeds
  name=$(basename "$f")
  corpus=build-asan/corpus/$name
  mkdir -p "$corpus"
  seeds=fuzz/seeds/${name#fuzz_}
  # A dictionary beside the seeds, when the target has one.
  local options=(-max_total_time="$seconds" -rss_limit_mb=2048)
  [[ -f "$seeds.dict" ]] && options+=(-dict="$seeds.dict")
  # Options of the target's own beside the seeds, one a line ('#' starts a comment).
  if [[ -f "$seeds.options" ]]; then
    local line
    while read -r line; do
      line=${line%%#*}
      [[ -n "${line// /}" ]] && options+=($line)
    done <"$seeds.options"
  fi
  # A finding's input is kept where the summary names it, apart from the corpus.
  options+=(-artifact_prefix="build-asan/fuzz/artifacts/$name-")
  local status=0
  if [[ -d "$seeds" ]]; then
    "$f" "${options[@]}" "$corpus" "$seeds" >"build-asan/fuzz/$name.log" 2>&1 || status=$?
  else
    "$f" "${options[@]}" "$corpus" >"build-asan/fuzz/$name.log" 2>&1 || status=$?
  fi
  echo "== $name (${seconds}s)"
  cat "build-asan/fuzz/$name.log"
  [[ $status -ne 0 ]] && echo "$status" >"build-asan/fuzz/$name.failed"
  return $status
}
export -f run_one
# A log cut to its tail shows only the last target to end: the failures are summed up at the
# end, each with its exit status and the report from its first line of trouble.
summary() {
  local failed name first
  for failed in build-asan/fuzz/*.failed; do
    [[ -e "$failed" ]] || continue
    name=$(basename "$failed" .failed)
    echo "== FAILED $name (exit status $(cat "$failed"))"
    # libFuzzer's own INFO lines name the options (a timeout among them): they are not trouble.
    first=$(grep -n -E 'ERROR|SUMMARY|runtime error|deadly signal|out-of-memory|timeout' \
      "build-asan/fuzz/$name.log" | grep -v -E '^[0-9]+:INFO' | head -n 1 | cut -d: -f1 || true)
    if [[ -n "$first" ]]; then
      tail -n "+$first" "build-asan/fuzz/$name.log" | head -n 40
    else
      tail -n 20 "build-asan/fuzz/$name.log"
    fi
    ls build-asan/fuzz/artifacts/"$name"-* 2>/dev/null | sed 's/^/   input: /' || true
  done
}
rm -f build-asan/fuzz/*.failed
mkdir -p build-asan/fuzz/artifacts
targets=()
for f in build-asan/fuzz/fuzz_*; do
  [[ -x "$f" && "$f" != *.log && "$f" != *.failed ]] && targets+=("$f")
done
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds" || status=$?
if [[ $status -ne 0 ]]; then
  echo
  echo "== fuzz summary: failing targets"
  summary
fi
exit $status
