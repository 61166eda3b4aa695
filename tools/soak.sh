#!/usr/bin/env bash
# The client's memory over a long game: plays MINUTES of the game against the loopback test
# server on a virtual X server (Xvfb, 800 x 600) and prints the client's resident and anonymous
# memory (VmRSS, RssAnon of /proc/PID/status) every 30 s as a table.
#   tools/soak.sh MINUTES [--asan]
# The player (xdotool, waiting on the client's trace) logs in and then, round after round, walks
# between the market town, the cave and (every third round, behind its video) the isle; opens and
# closes the side dialogs, the world map, the help, the community lists, a group, a back pack's
# window; works the dialogs through their controls and closes each with its close button: the
# options (two boxes switched), another player's information and legend (both pages), the
# companion's panel (a behaviour), the Grey Wolf's conversation (through to its end in odd
# rounds, closed at its first step in even ones), the item manufacture (an item combined) in odd
# rounds, Merchant Ola's shop (her goods looked at) and the player's own shop (set up, opened,
# closed) in even ones and the first (so the first round opens every dialog); drops an item and
# picks it up again; fights a monster to its death and takes blows; chats; and trades with a
# headless second player (build/tools/soak_partner) that talks, whispers and shouts on its own
# and offers money in every exchange. The server pushes one of its scripts every minute. The
# controls' places come from the default skin (worldgen --where).
# At the end the client leaves the game and ends as a player ends it (Alt+F4). The run fails when
# the client died or did not end with 0, or when its memory did not stay flat: from the baseline
# on (after the first 10 minutes, or the first half of a run shorter than 20 minutes, and never
# before the client has warmed up: the first round has opened every dialog once and the server
# has pushed each of its scripts once; what they keep is no growth) neither figure may grow by
# more than the allowance (5 MB over the 50 minutes after the baseline of an hour's run, in
# proportion for a shorter span, never less than 2 MB: the allocator keeps a few arenas' worth of
# pages that come and go), and the resident memory must stay under 150 MB. A run too short to
# warm up (CI's two minutes) prints its table and is held to the 150 MB only.
# --asan plays the sanitizer tree's client (build-asan, tools/sanitize-tree.sh): any report of
# AddressSanitizer, LeakSanitizer (at the end) or UndefinedBehaviorSanitizer fails the run; its
# table is printed, but the sanitizer's shadow memory and quarantine make the figures no measure
# of the client's own, so the memory checks are left to the plain run.
# Builds what it needs in build/ (and build-asan/ with --asan).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: tools/soak.sh MINUTES [--asan]" >&2; exit 2; }
[[ $# -ge 1 && $# -le 2 && $1 =~ ^[1-9][0-9]*$ ]] || usage
minutes=$1
asan=0
if [[ $# -eq 2 ]]; then [[ $2 == --asan ]] || usage; asan=1; fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is not installed (tools/install-deps.sh)" >&2; exit 1; }
done

# --- building ---
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target morvai worldgen testserver soak_partner >/dev/null
client_build=build
if ((asan)); then
  source tools/sanitize-tree.sh >/dev/null
  cmake --build build-asan --target morvai >/dev/null
  client_build=build-asan
fi

# --- the stage: a client folder, the X server, the test server, the partner ---
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[$i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n ${MORVAI_SOAK_KEEP:-} ]]; then echo "soak: the run's folder is kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() { echo "soak: FAILED: $*" >&2; exit 1; }

world=$work/world
build/tools/worldgen "$world" >/dev/null
cp "$client_build/morvai" "$world/morvai"

# The X server picks a free display itself and names it on the descriptor.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")

# Control lines reach the server through a pipe that a sleeper holds open.
mkfifo "$work/control"
sleep infinity > "$work/control" &
pids+=($!)
build/tools/testserver --world "$world" --port 0 --control --chat-control --log "$work/server.log" \
  --account player1:secret1 --account partner2:secret2 < "$work/control" > "$work/server.out" 2> "$work/server.err" &
pids+=($!)
for _ in $(seq 100); do grep -q '^listening' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^listening/ { print $3 }' "$work/server.out")
[[ -n $port ]] || fail "the test server did not start: $(cat "$work/server.err")"
# The client's server list names the server's port.
build/tools/worldgen "$world" --port "$port" >/dev/null
control() { echo "$*" > "$work/control"; }

build/tools/soak_partner "$port" partner2 secret2 player1 > "$work/partner.out" 2> "$work/partner.err" &
pids+=($!)
for _ in $(seq 100); do grep -q '^partner ' "$work/partner.out" 2>/dev/null && break; sleep 0.1; done
partner=$(awk '/^partner / { print $2 }' "$work/partner.out")
[[ -n $partner ]] || fail "the second player did not enter: $(cat "$work/partner.err")"

trace=$work/trace
: > "$trace"
if ((asan)); then
  # The desktop bus library SDL loads on a real display keeps an allocation of its own to the
  # end of the process; every other leak counts.
  echo "leak:libdbus-1.so" > "$work/lsan.supp"
  export ASAN_OPTIONS=detect_leaks=1:log_path=$work/asan
  export LSAN_OPTIONS=suppressions=$work/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$work/ubsan
fi
# Folders of its own: the client's single-instance lock must not meet another client running on
# the machine, and its settings stay out of the user's.
mkdir -m 700 "$work/run"
(cd "$world" && XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state MORVAI_UITRACE=$trace LANG=en_US.UTF-8 SDL_AUDIODRIVER=dummy exec ./morvai) \
  > "$work/client.out" 2> "$work/client.err" &
client=$!
pids+=($client)

# --- the player's hands ---
alive() { kill -0 "$client" 2>/dev/null; }
lines() { grep -cE -e "$1" "$trace" || true; }
logged() { grep -cE -e "$1" "$work/server.log" 2>/dev/null || true; }
# Waits until the trace (or with wait_log the server's log) holds more than `count` lines
# matching; false after the limit (s).
wait_in() {
  local counter=$1 pattern=$2 count=$3 limit=${4:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    (($($counter "$pattern") > count)) && return 0
    alive || fail "the client died (its error output: $(tail -n 20 "$work/client.err"))"
    sleep 0.1
  done
  return 1
}
wait_trace() { wait_in lines "$@"; }
wait_log() { wait_in logged "$@"; }
# The screen's "Y X" of each dialog record the player presses, from the default skin with each
# dialog at its place (where the client shows them, holders' offsets included).
declare -A spot
for record in 16.1 17.2 19.1 20.21 23.1 23.3 23.10 24.3 24.5 34.1 34.2 34.6 35.2 35.10; do
  spot[$record]=$(build/tools/worldgen --where "${record%.*}" "${record#*.}") || fail "no record $record in the skin"
done
key() { xdotool key --clearmodifiers "$@"; }
# A click at (x, y) (repeat times, of the button) after a motion onto the spot (the client takes a button where it last saw
# the pointer move).
click() {
  xdotool mousemove "$(($1 - 1))" "$2"
  sleep 0.05
  xdotool mousemove "$1" "$2" click --repeat "${3:-1}" --delay 100 "${4:-1}"
}
# The tile dx right and dy below the player's, who stands at the screen's centre.
tile() { click $((400 + 48 * $1)) $((300 + 32 * $2)) "${3:-1}"; }
drag() {
  local i
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool mousemove "$(($1 + 1))" "$(($2 + 1))" mousedown 1
  for i in 1 2 3 4 5 6; do
    sleep 0.05
    xdotool mousemove $(($1 + ($3 - $1) * i / 6)) $(($2 + ($4 - $2) * i / 6))
  done
  sleep 0.1
  xdotool mouseup 1
}
pause() { sleep "$1"; alive || fail "the client died (its error output: $(tail -n 20 "$work/client.err"))"; }
# A click on record INDEX of dialog KIND (one of the spots above).
press() {
  local at
  read -r -a at <<< "${spot[$1.$2]}"
  click "${at[1]}" "${at[0]}"
}
# Runs an action until the trace has one more line matching (a control that wakes late, a click
# lost while a dialog slides); fails naming the step after a few tries.
until_trace() {
  local pattern=$1 what=$2 before try
  shift 2
  before=$(lines "$pattern")
  for try in 1 2 3 4 5; do
    "$@"
    wait_trace "$pattern" "$before" 3 && { pause 0.3; return 0; }
  done
  fail "$what"
}

# --- the memory table ---
table=$work/memory
status_kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$client/status" 2>/dev/null; }
sampler() {
  local start=$1 now rss anon
  printf '%8s %10s %11s\n' "time" "VmRSS MB" "RssAnon MB"
  while alive; do
    now=$(($(date +%s) - start))
    rss=$(status_kb VmRSS) anon=$(status_kb RssAnon)
    [[ -n $rss && -n $anon ]] || break
    echo "$now $rss $anon" >> "$table"
    awk -v t="$now" -v r="$rss" -v a="$anon" \
      'BEGIN { printf "%5d:%02d %10.1f %11.1f\n", t / 60, t % 60, r / 1024, a / 1024 }'
    sleep 30
  done
}

# --- into the world ---
wait_trace '^ready 27$' 0 60 || fail "no server list"
pause 0.5
click 307 471            # CONNECT
wait_trace '^ready 28$' 0 20 || fail "no terms"
pause 0.5
click 327 481            # AGREE
wait_trace '^build 0$' 0 20 || fail "no main menu"
pause 0.5
click 399 325            # LOGIN
wait_trace '^build 1$' 0 20 || fail "no login dialog"
xdotool type player1
key Tab
xdotool type secret1
key Return
wait_trace '^enter-game$' 0 60 || fail "no entry into the game"
wait_trace '^player made ' 0 30 || fail "no character"
player=$(awk '/^player made / { print $3; exit }' "$trace")
echo "soak: $minutes minutes in the world (display $DISPLAY, server port $port, player $player, partner $partner)"

start=$(date +%s)
end=$((start + minutes * 60))
: > "$table"
sampler "$start" &
sampler_pid=$!
pids+=($sampler_pid)

scripts=(hello ingame showcase lists ctl)
script_turn=0
next_script=$start
due() { (($(date +%s) < end)); }
# The server pushes one of its scripts each minute and stops it a few seconds later, as its
# server ends a run (a script's dialog takes the mouse while it is up). A few runs of "clear"
# empty the client's store of bodies, so that they are fetched again.
push_script() {
  (($(date +%s) >= next_script)) || return 0
  local name=${scripts[script_turn % ${#scripts[@]}]}
  ((script_turn % 7 == 6)) && control "script clear"
  control "script run $name $((script_turn + 1))"
  pause 4
  control "script stop $name"
  pause 1
  script_turn=$((script_turn + 1))
  next_script=$((next_script + 60))
}
# Leaves through an exit to (x, y) of the map (after the video) and waits until it is shown.
go() {
  local loaded
  loaded=$(lines '^loading cleared')
  control "fieldmap $*"
  wait_trace '^loading cleared' "$loaded" 60 || fail "the map change to $1 did not end"
  pause 1
}
sweep() {
  local k
  # The side dialogs (status, inventory, skills, community), the object information, the
  # position panel and the mini-map show and hide on their keys.
  for k in ctrl+a ctrl+s ctrl+d ctrl+f ctrl+q ctrl+w Tab; do
    key "$k"; pause 0.8; key "$k"; pause 0.3
  done
  # The world map and the help close with the others.
  for k in ctrl+Tab F1; do
    key "$k"; pause 1; key ctrl+Escape; pause 0.3
  done
  options
}
# The options: the whisper and translucency boxes switched (back again the next round) and OK,
# which sends the toggle and rebuilds the view.
options() {
  until_trace '^options shown$' "the options did not show" key ctrl+e
  press 23 3; pause 0.3; press 23 10; pause 0.3
  until_trace '^options applied' "the options were not applied" press 23 1
  pause 0.5
}
walk() {
  tile 3 0; pause 2; tile -3 1; pause 2; tile 0 -3 2; pause 2.5; tile 1 2; pause 2
}
# Shows (yes) or hides (no) the skin dialog of the kind with its key, which switches it: the
# trace says which way each press went (a script may have slid it in or out meanwhile).
toggle_to() {
  local want=$1 kind=$2 keys=$3 press last before
  for press in 1 2 3; do
    before=$(grep -cE "^(show|close) $kind\$" "$trace" || true)
    key "$keys"
    wait_trace "^(show|close) $kind\$" "$before" 5 || true
    last=$(grep -E "^(show|close) $kind\$" "$trace" | tail -n 1)
    [[ ($want == yes && $last == "show $kind") || ($want == no && $last == "close $kind") ]] && { pause 0.3; return 0; }
  done
  fail "dialog $kind did not $([[ $want == yes ]] && echo show || echo close)"
}
items() {
  key ctrl+Escape; pause 0.3
  toggle_to yes 4 ctrl+s
  pause 1                  # while it slides in
  # The ring of slot 2 onto the ground: it lies on the player's tile.
  drag 476 284 256 364; pause 1
  tile 0 1; pause 1.5      # a step down
  tile 0 -1; pause 1.5     # and the ring picked up from the tile above
  toggle_to no 4 ctrl+s
}
# The server's window of four cells (centred on the screen, the inventory brought in): the item
# of slot 2 into the first cell and the button; the new item takes the freed slot, so slot 2
# always holds one thing for the next round.
manufacture() {
  local finished put shown
  finished=$(logged ' manufacture finished$') put=$(logged ' puts 1 of slot 2 into cell 1$') shown=$(lines '^show 4$')
  control "manufacture 0 1 4"
  wait_trace '^show 4$' "$shown" 5 || true
  pause 1
  drag 476 284 "$((400 - 60 + 27 + 16))" "$((300 - 203 / 2 + 74 + 16))"
  wait_log ' puts 1 of slot 2 into cell 1$' "$put" 5 || fail "no item went into the manufacture"
  click 400 $((300 - 203 / 2 + 159))
  wait_log ' manufacture finished$' "$finished" 10 || fail "the manufacture did not finish"
  pause 0.5
}
fight() {
  # A beetle in front of the player (who faces down after its last step): three blows of the
  # attack key kill it, and it comes back in its area.
  control "place 2002 $1 $2"; pause 0.5
  key space; pause 1.2; key space; pause 1.2; key space; pause 1.5
  control "strike 2001 $player 5"; pause 0.5
  control "strike $player 2003 miss"; pause 0.5
  control "strike 2003 $player 7 effect 1"; pause 1
}
chat() {
  key Return; pause 0.3
  xdotool type --delay 20 "round $1 of the soak, all is well"
  key Return; pause 0.5
  key ctrl+1; pause 0.5
}
trade() {
  local closed partner_confirmed
  closed=$(lines '^exchange closed$')
  partner_confirmed=$(lines '^exchange confirmed 1$')
  control "exchange $partner"
  # CONFIRM once the partner has offered and confirmed; CANCEL when the exchange hangs on.
  if wait_trace '^exchange confirmed 1$' "$partner_confirmed" 15; then
    pause 0.3
    click 304 324
    wait_trace '^exchange closed$' "$closed" 5 || click 304 324
  fi
  if ! wait_trace '^exchange closed$' "$closed" 10; then
    click 304 352
    wait_trace '^exchange closed$' "$closed" 15 || fail "the exchange did not close"
  fi
  pause 0.5
  key ctrl+Escape; pause 0.3
}

# The dialogs the world's people and the server open: the community lists, another player's
# information (a Ctrl+click on the partner), a group, a lasting spell, a back pack's window and a
# companion's panel. The player stands at (19, 17), beside the partner at the spawn (20, 16).
people() {
  local x y shown
  key ctrl+f; pause 0.8
  for x in 623 693 763; do click "$x" 55; pause 1.2; done  # GUILD, FRIENDS, USERS
  key ctrl+Escape; pause 0.3; key ctrl+f; pause 0.5
  x=$((400 + 48)) y=$((300 - 32 - 12))
  xdotool mousemove "$((x - 1))" "$y"; sleep 0.05
  shown=$(lines '^show 20$')
  xdotool mousemove "$x" "$y" keydown ctrl click 1 keyup ctrl
  wait_trace '^show 20$' "$shown" 5 || fail "no character information"
  pause 1
  # Its legend: the first page, the second, and the legend's close button.
  until_trace '^legend page 0 ' "no legend" press 20 21
  until_trace '^legend page 1 ' "no second page of the legend" press 24 5
  until_trace '^close 24$' "the legend did not close" press 24 3
  key ctrl+Escape; pause 0.3
  control "group partner2"; control "value partner2 60"; control "spell 7 0 3 30 60 Shield"; pause 1.5
  control "leave partner2"; control "unspell 7"; pause 0.5
  control "backpack open 3"; pause 1; key ctrl+Escape; pause 0.5
  # The companion's panel: a behaviour, then its close control (awake 2 s after the showing).
  shown=$(lines '^show 35$')
  control "protector"
  wait_trace '^show 35$' "$shown" 5 || fail "no protector panel"
  pause 0.5
  press 35 10; pause 1.5
  until_trace '^close 35$' "the protector panel did not close" press 35 2
  control "level $((RANDOM % 90 + 1))"; pause 0.3
}

# The Grey Wolf's conversation (the server's "npc"): in odd rounds every step answered as a
# player does (a link, a name typed, a ware picked, an own item, a link, a vow sent), in even
# ones closed at its first step.
npc() {
  local shown sent focused ended
  shown=$(lines '^show 16$')
  control npc
  wait_trace '^show 16$' "$shown" 10 || fail "no conversation"
  pause 0.5
  if ((round % 2 == 0)); then
    until_trace '^close 16$' "the conversation did not close" press 16 1
    return 0
  fi
  sent=$(logged 'npc answer accepted')
  link() { click 136 $((243 + 18 * $1)); }
  answered() {
    wait_log 'npc answer accepted' "$sent" 5 || fail "the conversation stuck at $1"
    sent=$(logged 'npc answer accepted')
  }
  focused=$(lines '^focus TextEditControlPane$')
  link 1; answered "its first links"
  wait_trace '^focus TextEditControlPane$' "$focused" 5 || true
  pause 0.5
  xdotool type --delay 20 "Soaker"; key Return; answered "the name"
  pause 0.8
  click 230 $((199 + 37)); pause 0.3
  press 17 2; answered "the wares"
  pause 0.8
  click 230 $((199 + 37)) 2; answered "the own items"
  pause 0.8
  link 0; answered "its second links"
  pause 0.8
  ended=$(lines '^close 19$')
  xdotool type --delay 20 "I stay"; press 19 1; answered "the vow"
  wait_trace '^close 19$' "$ended" 5 || fail "the conversation did not end"
  pause 0.5
}
# Merchant Ola's shop (a right click on her, three tiles east and four north of the player at
# (19, 17)): a ware looked at, and the close button, which leaves it.
merchant() {
  until_trace '^shop 3$' "no merchant's shop" click $((400 + 48 * 3)) $((300 - 32 * 4 - 10)) 1 3
  pause 0.5
  local cell
  read -r -a cell <<< "${spot[34.6]}"
  click "${cell[1]}" "$((cell[0] - 65 + 16 + 33))"; pause 0.5
  until_trace '^shop 0$' "the merchant's shop did not close" press 34 2
}
# The player's own shop (Alt+S, beside the inventory): three of slot 1's potions priced 250,
# Confirm (the server opens it), and the close button, which ends it.
own_shop() {
  local cell count
  until_trace '^shop 1$' "no shop to set up" key alt+s
  pause 1
  read -r -a cell <<< "${spot[34.6]}"
  count=$(lines '^build 22$')
  drag 443 284 "${cell[1]}" "$((cell[0] - 65 + 16))"
  wait_trace '^build 22$' "$count" 5 || fail "no count for the shop"
  pause 0.3
  xdotool type 3; key Return; pause 0.3
  xdotool type 250; key Return; pause 0.3
  until_trace '^shop 2$' "the shop did not open" press 34 1
  until_trace '^shop 0$' "the shop did not close" press 34 2
  key ctrl+Escape; pause 0.3
}

round=0
first_round=$((minutes * 60))
while due; do
  round=$((round + 1))
  push_script
  go 2 16 16
  walk
  sweep
  push_script
  if ((round % 3 == 0)) && due; then
    go 10001 12 12 video 7
    tile 0 -2; pause 2
  fi
  due || break
  go 1 22 18
  items
  ((round % 2 == 1)) && manufacture
  fight 22 20
  # The end comes between the round's parts, so that a short run ends on time.
  due || break
  push_script
  go 1 19 17
  people
  npc
  if ((round % 2 == 0 || round == 1)); then merchant; own_shop; fi
  chat "$round"
  trade
  key ctrl+Escape; pause 0.3
  ((round == 1)) && first_round=$(($(date +%s) - start))
done
echo "soak: $round rounds played"

# --- the end: out of the game, then the client ends ---
kill "$sampler_pid" 2>/dev/null || true
wait "$sampler_pid" 2>/dev/null || true
alive || fail "the client died (its error output: $(tail -n 20 "$work/client.err"))"
# A last sample at the end of the play.
now=$(($(date +%s) - start))
echo "$now $(status_kb VmRSS) $(status_kb RssAnon)" >> "$table"
awk -v t="$now" 'END { printf "%5d:%02d %10.1f %11.1f\n", t / 60, t % 60, $2 / 1024, $3 / 1024 }' "$table"
for _ in 1 2 3 4; do
  key alt+F4
  for _ in $(seq 100); do alive || break; sleep 0.2; done
  alive || break
done
status=0
if alive; then
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  fail "the client did not end on Alt+F4"
fi
wait "$client" || status=$?

failed=0
if ((status != 0)); then
  echo "soak: FAILED: the client ended with $status (its error output follows)" >&2
  tail -n 40 "$work/client.err" >&2
  failed=1
fi
if ((asan)); then
  shopt -s nullglob
  reports=("$work"/asan.* "$work"/ubsan.*)
  if ((${#reports[@]})); then
    echo "soak: FAILED: sanitizer reports:" >&2
    cat "${reports[@]}" >&2
    failed=1
  fi
  grep -q "runtime error" "$work/client.err" && { echo "soak: FAILED: undefined behaviour" >&2; failed=1; }
else
  # Baseline: the first sample from 10 minutes on (half the run when shorter than 20), once warm.
  baseline=$((minutes >= 20 ? 600 : minutes * 30))
  warm=$((${#scripts[@]} * 60 > first_round ? ${#scripts[@]} * 60 : first_round))
  ((baseline >= warm)) || baseline=$warm
  awk -v base="$baseline" '
    { t[NR] = $1; r[NR] = $2; a[NR] = $3; if ($2 > peak) peak = $2 }
    !b && $1 >= base { b = NR }
    END {
      if (NR < 2) { print "soak: FAILED: too few samples"; exit 1 }
      if (!b || b == NR) {
        printf "soak: too short to judge growth (warm from %d:%02d); peak VmRSS %.1f MB (allowed 150)\n",
          base / 60, base % 60, peak / 1024
        if (peak >= 150 * 1024) { print "soak: FAILED: the resident memory reached 150 MB"; exit 1 }
        exit 0
      }
      span = t[NR] - t[b]
      allow = 5120 * span / 3000; if (allow < 2048) allow = 2048
      dr = r[NR] - r[b]; da = a[NR] - a[b]
      printf "soak: from %d:%02d to %d:%02d VmRSS %+.1f MB, RssAnon %+.1f MB (allowed %.1f MB); peak VmRSS %.1f MB (allowed 150)\n",
        t[b] / 60, t[b] % 60, t[NR] / 60, t[NR] % 60, dr / 1024, da / 1024, allow / 1024, peak / 1024
      bad = 0
      if (dr > allow || da > allow) { print "soak: FAILED: the memory grew"; bad = 1 }
      if (peak >= 150 * 1024) { print "soak: FAILED: the resident memory reached 150 MB"; bad = 1 }
      exit bad
    }' "$table" || failed=1
fi
((failed == 0)) || exit 1
echo "soak: passed"
