#!/usr/bin/env bash
# orchard-headless with replays, as a script or a player runs it: a game recorded from standard
# input checks out and renders as a GIF; a game whose screens cannot be the same (its pictures
# missing) or that ends elsewhere (a hostile file) says where it went wrong, exit code 1; a file
# that is no replay is named in one line, exit code 2.
#   headless_replay_test.sh ORCHARD_HEADLESS PICTURES_DIR
set -euo pipefail
headless=$1 pictures=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0 passed=0
check() { # description, command...
  if "${@:2}"; then passed=$((passed + 1)); echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi
}
run() { # folder, arguments...: sets $out, $err and $code
  code=0
  out=$(cd "$1" && "$headless" "${@:2}" 2>"$scratch/err") || code=$?
  err=$(cat "$scratch/err")
}

game="$scratch/game.orchard-replay"
(cd "$pictures" && printf 'phe' | "$headless" --record "$game")
check "a game played from standard input is recorded" test -s "$game"
run "$pictures" --replay "$game"
check "it checks out: exit code 0" test "$code" = 0
check "in one line with the program, the start, the frames and the count" \
  grep -Eq '^orchard: started [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{2}, [0-9]+ frames, count [0-9]{4}$' <<<"$out"
run "$pictures" --replay "$game" --gif "$scratch/game.gif"
check "rendered as an animated GIF" test "$(head -c 6 "$scratch/game.gif")" = GIF89a

# A hostile file: the start key made "e" and its check made right again. The program ends at
# once, and that is not the recorded game, whatever the file says of it.
python3 "$(dirname "$0")/support/hostile_replay.py" "$game" e "$scratch/hostile"
run "$pictures" --replay "$scratch/hostile"
check "a file whose game ends at once does not check out: exit code 1" test "$code" = 1
check "and the line says where it went wrong" grep -q '; not the recorded game (.*): it went wrong at frame [0-9]' <<<"$out"

mkdir "$scratch/elsewhere"
run "$scratch/elsewhere" --replay "$game"
check "without its pictures the screens differ: exit code 1" test "$code" = 1
check "and the line says at which frame" grep -q 'it went wrong at frame [0-9]' <<<"$out"

printf 'garbage' >"$scratch/garbage"
cp "$game" "$scratch/damaged"
printf '\x55' | dd of="$scratch/damaged" bs=1 seek=20 conv=notrunc status=none
: >"$scratch/empty"
for bad in garbage:"not a replay file" damaged:"damaged" empty:"empty" missing:""; do
  name=${bad%%:*} words=${bad#*:}
  run "$pictures" --replay "$scratch/$name"
  check "$name: exit code 2" test "$code" = 2
  check "$name: one line naming the file${words:+ and what is wrong}" \
    test "$err" = "$headless: $scratch/$name: ${words:-$(sed 's/.*: //' <<<"$err")}"
done

# An empty FILE names no file: no game is read from standard input in its place.
for option in --replay --record; do
  run "$pictures" "$option" '' </dev/null
  check "$option '': exit code 2" test "$code" = 2
  check "$option '': one line saying it needs a FILE" \
    test "$err" = "$headless: $option needs a FILE (see $headless --help)"
done

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
