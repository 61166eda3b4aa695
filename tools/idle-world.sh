#!/usr/bin/env bash
# The world part of tools/idle-cpu.sh (which builds the programs and writes the world): one test
# server on the world's port for every run; for each screen size and run, a virtual X server and
# the client in the world folder (its morvai and idle_peer copied there). The client logs in as a
# player does, stands in map 1, then walks to and fro; the peer then presents at the client's
# rate of shown frames on the same X server. Prints each run's figures and the medians.
#   tools/idle-world.sh BUILD WORLD PORT SECONDS RUNS
set -euo pipefail
build=$1 world=$2 port=$3 seconds=$4 runs=$5
results=$world/idle-world.txt
: > "$results"
server_pid='' client_pid='' xvfb_pid='' walker_pid=''
stop() {
  for pid in $walker_pid $client_pid $server_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $walker_pid $client_pid $server_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  walker_pid='' client_pid='' server_pid='' xvfb_pid=''
}
trap stop EXIT
fail() { echo "idle-cpu: FAILED: $*" >&2; [[ -f $world/client.err ]] && tail -n 20 "$world/client.err" >&2; exit 1; }

# Waits up to 60 s for a line of the trace matching the pattern.
wait_trace() {
  local i
  for ((i = 0; i < 600; ++i)); do
    grep -Eq "$1" "$trace" 2>/dev/null && return 0
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended while waiting for \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" in the client's trace"
}
# A click at a point of the client's 800 x 600 frame, scaled to the screen.
click() { xdotool mousemove "$((($1 * width + 400) / 800))" "$((($2 * height + 300) / 600))" click 1; }
# The process's user and system ticks; the main thread's voluntary switches (wake-ups: it slept
# and was woken) and involuntary ones (preemptions by other processes); the last loop line.
sample() {
  local ticks switches loop
  ticks=$(awk '{ print $14 + $15 }' "/proc/$client_pid/stat") || fail "the client ended during the measurement"
  switches=$(awk '/^voluntary_ctxt_switches:/ { v = $2 } /^nonvoluntary_ctxt_switches:/ { n = $2 } END { print v, n }' \
    "/proc/$client_pid/status")
  loop=$(grep '^loop ' "$trace" | tail -n 1)
  [[ -n $loop ]] || fail "the client's trace has no loop line"
  echo "$(date +%s.%N) $ticks $switches ${loop#loop }"
}
# One measured phase: the figures of the client over SECONDS, then the peer at its rate.
measure() {
  local phase=$1 before after peer_line
  before=$(sample)
  sleep "$seconds"
  after=$(sample)
  read -r client_pct wakes preempted due drawn shown < <(awk -v b="$before" -v a="$after" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    split(b, x, " "); split(a, y, " ");
    wall = y[1] - x[1]; loop = (y[5] - x[5]) / 1000;
    printf "%.2f %.1f %.1f %.1f %.1f %.1f\n", 100 * (y[2] - x[2]) / hz / wall, (y[3] - x[3]) / wall,
      (y[4] - x[4]) / wall, (y[6] - x[6]) / loop, (y[7] - x[7]) / loop, (y[8] - x[8]) / loop }')
  phase_figures="$phase $client_pct $wakes $due $drawn $shown $preempted"
  peer_rate[$phase]=$shown
}

# One test server for every run: the player logs in again each time.
"$build/tools/testserver" --port "$port" --world "$world" --chat-control --account player1:secret1 \
  > "$world/server.out" 2>&1 & server_pid=$!
for ((i = 0; i < 600; ++i)); do grep -q "^listening" "$world/server.out" && break; sleep 0.1; done
grep -q '^listening' "$world/server.out" || fail "the test server did not start"

for size in 800x600 1024x768; do
  width=${size%x*} height=${size#*x}
  for ((run = 1; run <= runs; ++run)); do
    exec {fd}< <(Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
    read -r _ xvfb_pid <&$fd
    read -r display <&$fd || fail "Xvfb did not start"
    export DISPLAY=:$display
    trace=$world/trace-$size-$run.txt
    : > "$trace"
    # A runtime folder of its own: the single-instance lock of another client on this machine
    # (a test, a player) does not hold this one back.
    mkdir -p -m 700 "$world/runtime"
    (cd "$world" && XDG_RUNTIME_DIR="$world/runtime" MORVAI_UITRACE="$trace" LANG=en_US.UTF-8 SDL_AUDIODRIVER=dummy \
      SDL_VIDEODRIVER=x11 exec ./morvai > client.out 2> client.err) & client_pid=$!
    # The play-check's road into the world: the server, the terms, the main menu's log-in and
    # its dialog; each answered once it is up and has settled.
    # The terms come only until a player of the folder has agreed to them.
    wait_trace '^ready 27$'; sleep 0.5; click 307 471
    wait_trace '^(ready 28|build 0)$'
    if grep -q '^ready 28$' "$trace"; then sleep 0.5; click 327 481; fi
    wait_trace '^build 0$'; sleep 0.5; click 399 325
    wait_trace '^build 1$'; sleep 0.5
    xdotool type --delay 20 player1; xdotool key Tab; xdotool type --delay 20 secret1; xdotool key Return
    wait_trace '^loading cleared$'
    # The pointer rests where it points at nothing that answers.
    xdotool mousemove "$((width - 2))" 2
    sleep 5
    declare -A peer_rate=()
    measure standing; standing=$phase_figures
    # To and fro: a click left of the player, then right of it, every 1.5 s.
    ( while :; do click 250 300; sleep 1.5; click 550 300; sleep 1.5; done ) & walker_pid=$!
    sleep 2
    measure walking; walking=$phase_figures
    kill "$walker_pid" 2>/dev/null; wait "$walker_pid" 2>/dev/null || true; walker_pid=
    kill "$client_pid" 2>/dev/null; wait "$client_pid" 2>/dev/null || true; client_pid=
    for figures in "$standing" "$walking"; do
      phase=${figures%% *}
      peer_line=$(cd "$world" && SDL_VIDEODRIVER=x11 ./idle_peer --seconds "$seconds" --fps "${peer_rate[$phase]}" \
        --window "$size" 2>/dev/null | grep '^idle peer:') || fail "the peer did not run"
      read -r peer_pct peer_wakes peer_preempted < <(awk '{ print $3, $11, $13 }' <<< "$peer_line")
      # Fields: size phase client% wakes due drawn shown preempted peer% peer-wakes peer-preempted.
      echo "$size $figures $peer_pct $peer_wakes $peer_preempted" | tee -a "$results" | awk '{
        printf "  %s %s run: client %.2f%% peer %.2f%% (%.2fx); wake-ups %.0f/s against %.0f ticks with work/s (%.2fx; peer %.0f/s); preemptions %.0f/s (peer %.0f/s); drawn %.0f/s, shown %.0f/s\n",
          $1, $2, $3, $9, ($9 > 0 ? $3 / $9 : 0), $4, $5, ($5 > 0 ? $4 / $5 : 0), $10, $8, $11, $6, $7 }'
    done
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
    exec {fd}<&-
  done
done

# Medians over the runs of each size and phase. Every shown frame costs two wake-ups, the
# tick's and the present's wait for the X server, the peer's as well as the client's: a loop
# whose only work is frames stands at 2x.
sort -k1,1 -k2,2 "$results" | awk '
  function median(list, n,   i, j, t, v) {
    split(list, v, " "); n = length(v);
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
  { key = $1 " " $2; keys[key] = 1;
    cpu[key] = cpu[key] " " ($9 > 0 ? $3 / $9 : 0); pct[key] = pct[key] " " $3; peer[key] = peer[key] " " $9;
    wake[key] = wake[key] " " ($5 > 0 ? $4 / $5 : 0); w[key] = w[key] " " $4; due[key] = due[key] " " $5;
    shown[key] = shown[key] " " $7; pw[key] = pw[key] " " $10 }
  END {
    for (key in keys) {
      c = median(cpu[key]); k = median(wake[key]);
      f = median(shown[key]); p = median(pw[key]);
      printf "world %s: client %.2f%% against the peer %.2f%% of one core: %.2fx (target at most 1.2x: %s); wake-ups %.0f/s against %.0f ticks with work/s: %.2fx (target at most 2x: %s; the peer wakes %.0f/s, %.2fx its frames); %.0f frames/s shown (medians of %d runs)\n",
        key, median(pct[key]), median(peer[key]), c, c <= 1.2 ? "met" : "NOT met", median(w[key]), median(due[key]), k,
        k <= 2 ? "met" : "NOT met", p, (f > 0 ? p / f : 0), f, split(cpu[key], tmp, " ") }
  }' | sort
