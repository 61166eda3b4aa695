#!/usr/bin/env bash
# Installs what is missing, builds the client, writes the test world into run/, starts the
# loopback test server in the background and runs the client there. Closing the client stops
# the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVAI_TESTS=OFF -DMORVAI_BENCH=OFF
cmake --build build-release -j "$(nproc)"

world=run
mkdir -p "$world"
if [[ -x build-release/tools/worldgen ]]; then
  build-release/tools/worldgen "$world"
fi
cp build-release/morvai "$world/morvai"

server_pid=
if [[ -x build-release/tools/testserver ]]; then
  build-release/tools/testserver --world "$world" &
  server_pid=$!
  trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
cd "$world"
./morvai "$@"
