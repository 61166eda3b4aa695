#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them. --brief runs each once, very
# shortly, from the normal tree that tools/test.sh builds (CI: it only shows they still run).
# --without-avx512 runs them as on a processor without AVX-512: the C library's copies and
# compares and the client's own pixel loops take their AVX2 forms.
#   tools/bench.sh [--brief] [--without-avx512] [benchmark name, e.g. bench_map_ground ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
args=()
brief=0
only=()
for arg in "$@"; do
  case $arg in
    --brief) brief=1 ;;
    --without-avx512)
      export MORVAI_NO_AVX512=1
      export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX512CD
      echo "== without AVX-512" ;;
    -*) echo "bench: unknown option $arg" >&2; exit 2 ;;
    *) only+=("$arg") ;;
  esac
done
if (( brief )); then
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
  if (( ${#only[@]} )) && [[ ! " ${only[*]} " == *" $(basename "$b") "* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b" "${args[@]}"
done
# The main loop's wait as players have it: a window on an X server.
if command -v xvfb-run >/dev/null && [[ -x "$build/bench/bench_socket_loop" ]] &&
   { (( ${#only[@]} == 0 )) || [[ " ${only[*]} " == *" bench_socket_loop "* ]]; }; then
  echo "== bench_socket_loop (X server)"
  SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1024x768x24' "$build/bench/bench_socket_loop" "${args[@]}"
fi
