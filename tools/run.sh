#!/usr/bin/env bash
# Installs what is missing, builds the client, writes the test world into run/, starts the
# loopback test server in the background and runs the client there. Closing the client stops
# the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The build's own output goes to a log; the terminal shows one progress line, and the log's end
# when the build fails.
mkdir -p build-run
log=build-run/build.log
: > "$log"
progress() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >> "$log"
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      printf '\rrun.sh: building the client: %s of %s steps ' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
}
if ! { cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVAI_TESTS=OFF -DMORVAI_BENCH=OFF &&
       cmake --build build-run -j "$(nproc)"; } 2>&1 | progress; then
  echo
  tail -n 40 "$log" >&2
  echo "run.sh: the build failed (the whole output is in $log)" >&2
  exit 1
fi
echo

world=run
mkdir -p "$world"
if [[ -x build-run/tools/worldgen ]]; then
  build-run/tools/worldgen "$world"
fi
cp build-run/morvai "$world/morvai"

server_pid=
if [[ -x build-run/tools/testserver ]]; then
  # One account to log in with (MORVAI_ACCOUNT=ID:PASSWORD names another); MORVAI_SCRIPT=NAME
  # has the server push that script once the first player is in the world.
  server_args=(--world "$world" --chat-control --account "${MORVAI_ACCOUNT:-player1:secret1}")
  if [[ -n "${MORVAI_SCRIPT:-}" ]]; then server_args+=(--run-script "$MORVAI_SCRIPT"); fi
  coproc SERVER { exec build-run/tools/testserver "${server_args[@]}"; }
  server_pid=$SERVER_PID
  trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true' EXIT
  # The client starts once the server listens: its first line says where.
  if ! read -r -t 10 line <&"${SERVER[0]}" || [[ $line != listening* ]]; then
    echo "run.sh: the test server did not start (see $world/testserver.log)" >&2
    exit 1
  fi
fi
cd "$world"
# English unless the caller chose a language (LC_ALL, LC_MESSAGES or LANG).
if [[ -z "${LC_ALL:-}${LC_MESSAGES:-}${LANG:-}" ]]; then export LANG=en_US.UTF-8; fi
./morvai "$@"
