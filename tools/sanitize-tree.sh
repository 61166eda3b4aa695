#!/usr/bin/env bash
# Configures build-asan: clang with AddressSanitizer and UndefinedBehaviorSanitizer, instrumented
# for libFuzzer as well, so that one tree runs the sanitized tests (tools/test.sh --sanitize) and
# links the fuzz targets (tools/fuzz.sh). Sourced by both.
# Whichever clang is installed: the plain name, else the newest versioned one.
find_tool() {
  command -v "$1" 2>/dev/null && return
  compgen -c "$1-" | grep -E "^$1-[0-9]+$" | sort -t- -k2 -n | tail -n 1
}
cc=$(find_tool clang)
cxx=$(find_tool clang++)
if [[ -z "$cc" || -z "$cxx" ]]; then
  echo "no clang found (tools/install-deps.sh installs one)" >&2
  exit 1
fi
CC=$cc CXX=$cxx cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMORVAI_SANITIZE=ON -DMORVAI_FUZZ=ON -DMORVAI_BENCH=OFF -DMORVAI_TOOLS=ON
