#!/usr/bin/env bash
# Every game played in the window is kept as a replay that checks out without a window, however
# the process was woken: on a loaded machine, stopped and continued at random moments. A replay
# plays in the window to the same end, says so in its title, and then the player plays; a file
# that is no replay is said in one line, and one whose game ends elsewhere does not check out.
#   replay_desktop_e2e.sh BUILD_DIR PROBE [recorded|stopped|watched|refused|forged]
source "$(dirname "$0")/lib.sh"
export XDG_DATA_HOME="$scratch/data"
replays="$XDG_DATA_HOME/orchard/replays"

# A game steered to CATCHES catches, then home and out; sets $caught and $kept (its file).
play_and_keep() { # catches
  start_game
  caught=$("$probe" play "$window" "$pictures/wallgm.bmp" "$1" steady)
  shows "$window" TheEnd.bmp
  type_key h
  shows "$window" start.bmp
  type_key e; ended
  kept=$(ls "$replays"/orchard-2*.orchard-replay | tail -n 1)
}
checks_out() { # file, count: the headless program plays it to that count, exit 0
  local said
  said=$(cd "$pictures" && "$build/orchard-headless" --replay "$1") || { echo "$said" >&2; return 1; }
  [[ $said == *", count $(printf %04d "$2")" ]]
}

if part recorded; then
  play_and_keep 3
  check "the hand catches apples" test "$caught" -ge 1
  check "the game is kept, and as the best" test -s "$replays/orchard-best.orchard-replay"
  check "the kept game checks out with the count the end screen showed" checks_out "$kept" "$caught"
fi

if part stopped; then
  # The machine loaded, and the game stopped and continued at random moments (10 to 50 ms).
  for _ in 1 2 3 4; do (while :; do :; done) & done
  start_game
  (while kill -0 "$pid" 2>/dev/null; do
    sleep "0.$((RANDOM % 20 + 5))"
    kill -STOP "$pid" 2>/dev/null || break
    sleep "0.0$((RANDOM % 5 + 1))"
    kill -CONT "$pid" 2>/dev/null || break
  done) &
  stopper=$!
  caught=$("$probe" play "$window" "$pictures/wallgm.bmp" 4 steady)
  shows "$window" TheEnd.bmp
  kill "$stopper" 2>/dev/null || true
  wait "$stopper" 2>/dev/null || true
  kill -CONT "$pid" 2>/dev/null || true
  type_key h
  shows "$window" start.bmp
  type_key e; ended
  kept=$(ls "$replays"/orchard-2*.orchard-replay | tail -n 1)
  check "stopped and continued, the hand catches apples" test "$caught" -ge 1
  check "the kept game still checks out, with its count" checks_out "$kept" "$caught"
fi

if part watched; then
  play_and_keep 2
  start orchard --replay best --replay-speed 8 2>"$scratch/watched.err"
  check "a replay says so in the title" soon title_is "$window" "[REPLAY] Orchard"
  check "it plays to its end screen" shows "$window" TheEnd.bmp 100
  check "then the player plays: the title is the game's again" soon title_is "$window" "Orchard"
  check "its end is said on standard error too, as every notice is" \
    grep -qx "orchard: end of the replay: count $(printf %04d "$caught"); your turn" "$scratch/watched.err"
  type_key h
  check "the end screen takes the player's key" shows "$window" start.bmp
  type_key e; ended
  check "and the program ends as ever" test "$code" = 0
fi

if part refused; then
  printf 'not a replay at all' >"$scratch/bad.orchard-replay"
  said=$(cd "$pictures" && "$build/orchard" --replay "$scratch/bad.orchard-replay" 2>&1) && code=0 || code=$?
  check "a bad file is refused with exit code 2" test "$code" = 2
  check "in one line that names the file" test "$said" = "orchard: $scratch/bad.orchard-replay: not a replay file"
  said=$(cd "$pictures" && "$build/orchard" --replay best 2>&1) && code=0 || code=$?
  check "no best game yet: exit code 2" test "$code" = 2
  check "and one line says so" test "$(printf '%s\n' "$said" | wc -l)" = 1
fi

if part forged; then
  # A kept game whose start key is made "e", its check made right again: the program ends at
  # once, which is not the recorded game, and the window says so and exits with code 1.
  play_and_keep 1
  python3 "$(dirname "$0")/../support/hostile_replay.py" "$kept" e "$scratch/forged.orchard-replay"
  said=$(cd "$pictures" && "$build/orchard" --replay "$scratch/forged.orchard-replay" 2>&1) && code=0 || code=$?
  check "a forged game does not check out: exit code 1" test "$code" = 1
  check "and one line says where it went its own way" \
    grep -Eqx 'orchard: the replay went its own way at frame [0-9]+ \(it ended at [0-9]{4}\): the program ended' <<<"$said"
fi

finish
