# Shared by the end-to-end scripts: an X server of their own, the programs started in the
# pictures folder, checks that count. Sourced with BUILD_DIR and PROBE as $1 and $2.
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$(realpath "$2")
[ -x "$probe" ] || { echo "no probe at $2"; exit 1; }
pictures="$build/pictures"
export SDL_AUDIODRIVER=dummy
unset XDG_PICTURES_DIR
# Settings of their own: nothing the tests do reaches the player's.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME

# Our own server, stopped by the process id it started with (never another script's).
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 10 number <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
trap 'pkill -P $$ 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT

passed=0
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null; then echo "ok: $what"; passed=$((passed + 1)); else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# Waits until the window shows the picture (five seconds at most, or $2 tenths of a second).
shows() { # window, picture (in the pictures folder, or a whole path), [tenths]
  local picture=$2
  [[ $picture == /* ]] || picture="$pictures/$picture"
  for _ in $(seq "${3:-50}"); do "$probe" match "$1" "$picture" >/dev/null && return 0; sleep 0.1; done
  return 1
}
start() { # program [options...]: starts it in the pictures folder and sets $pid and $window
  local program=$1; shift
  (cd "$pictures" && exec "$build/$program" "$@") & pid=$!
  find_window
}
find_window() { # sets $window to the window of $pid, once it is shown and answers (10 s at most)
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && xdotool getwindowname "$window" >/dev/null 2>&1 && break
    window=""
    sleep 0.1
  done
  xdotool mousemove --window "$window" 480 360
}
not() { ! "$@"; }
title_is() { [ "$(xdotool getwindowname "$1")" = "$2" ]; } # window, title
type_key() { xdotool key --window "$window" "$1" 2>/dev/null || true; sleep 0.15; } # a key that ends the program may outlive its window
ended() { # waits for the program to end and sets $code to its exit code
  timeout 10 tail --pid="$pid" -f /dev/null || kill "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
}
finish() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
