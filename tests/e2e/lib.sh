# Shared by the end-to-end scripts: an X server of their own, the programs started in the
# pictures folder, checks that count. Sourced with BUILD_DIR and PROBE as $1 and $2.
#
# A new script needs only this to get an X server of its own (on the first free display, so
# any number of scripts run at once), its own settings folder and a cleanup at exit:
#   #!/usr/bin/env bash
#   source "$(dirname "$0")/lib.sh"
#   start orchard                  # started in the pictures folder; waits for its window
#   check "the home picture" shows "$window" start.bmp
#   type_key e; ended              # waits for the process to end, sets $code
#   check "it ends with exit code 0" test "$code" = 0
#   finish                         # the verdict: exit code 0 only if every check passed
# A program started some other way: `(cd somewhere && exec prog) & pid=$!; find_window`.
# Waiting is for the awaited thing itself, never a fixed sleep: `shows` for a picture, `soon`
# for any command that will come true (a title, a pixel, a file), `ended` for the process's end.
# What needs removing at exit goes into the folder $scratch.
# A script whose parts need nothing of each other names them, and each part runs as a test of its
# own, side by side with the others (the part's name is the third argument; without one, every
# part runs, as when the script is run by hand):
#   if part muted; then ...; fi
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$(realpath "$2")
only_part=${3:-}
[ -x "$probe" ] || { echo "no probe at $2"; exit 1; }
pictures="$build/pictures"
export SDL_AUDIODRIVER=dummy
unset XDG_PICTURES_DIR
scratch=$(mktemp -d)
# Settings and kept games of their own: nothing the tests do reaches the player's, and no game a
# player (or an earlier run) kept is the best a test's game is told of.
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir "$XDG_CONFIG_HOME"
# And a runtime folder of their own, as every login session has. Without one, Wayland's library
# complains on standard error when SDL tries it, as SDL does when a first connection to the X
# server fails (on a loaded machine about one in a thousand does, the server slow to take it).
export XDG_RUNTIME_DIR="$scratch/session"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Our own server on the first free display, stopped by the process id it started with (never
# another script's). Xvfb writes the display's number once it accepts clients.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 20 number <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
# A script that starts what outlives its children (a server of its own) defines before_exit.
before_exit() { :; }
trap 'before_exit; pkill -P $$ 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT

passed=0
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null; then echo "ok: $what"; passed=$((passed + 1)); else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# Runs the command every 50 ms until it succeeds; fails after five seconds (or $within_tenths
# tenths of a second) without success.
soon() { # command...
  local deadline=$(($(now_ms) + ${within_tenths:-50} * 100))
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
# Waits until the window shows the picture (five seconds at most, or $3 tenths of a second).
shows() { # window, picture (in the pictures folder, or a whole path), [tenths]
  local picture=$2
  [[ $picture == /* ]] || picture="$pictures/$picture"
  within_tenths=${3:-50} soon "$probe" match "$1" "$picture"
}
start() { # program [options...]: starts it in the pictures folder and sets $pid and $window
  local program=$1; shift
  (cd "$pictures" && exec "$build/$program" "$@") & pid=$!
  find_window
}
start_game() { # [options...]: starts orchard and, from its home screen, a game
  start orchard "$@"
  shows "$window" start.bmp
  type_key p
  shows "$window" wallgm.bmp
}
visible_window_of() { # pid: prints its first mapped window that answers, or fails
  local found
  found=$(xdotool search --all --onlyvisible --pid "$1" 2>/dev/null | head -n 1) || true
  [ -n "$found" ] && xdotool getwindowname "$found" >/dev/null 2>&1 && echo "$found"
}
window_of() { # pid: waits for its window to be shown and answer (20 s at most) and prints it
  local deadline=$(($(now_ms) + 20000))
  until visible_window_of "$1"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
find_window() { # sets $window to the window of $pid, with the pointer in it
  window=$(window_of "$pid") || window=""
  xdotool mousemove --window "$window" 480 360
}
part() { [ -z "$only_part" ] || [ "$only_part" = "$1" ]; } # name
not() { ! "$@"; }
title_is() { [ "$(xdotool getwindowname "$1")" = "$2" ]; } # window, title
# Keys reach the program in the order typed, after any change made to its window before them.
type_key() { xdotool key --window "$window" "$1" 2>/dev/null || true; } # a key that ends the program may outlive its window
ended() { # waits for the program to end (ten seconds at most) and sets $code to its exit code
  timeout 10 tail --pid="$pid" -s 0.05 -f /dev/null || kill "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
}
finish() {
  echo "$passed passed, $failures failed"
  # A part that the script does not have checks nothing, and passes nothing.
  [ $((passed + failures)) -gt 0 ] || echo "no check ran${only_part:+: the script has no part $only_part}"
  [ "$failures" -eq 0 ] && [ "$passed" -gt 0 ]
}
