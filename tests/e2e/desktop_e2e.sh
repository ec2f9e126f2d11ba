#!/usr/bin/env bash
# The real programs in a real X server: the screens, the keys, the mouse and the close button.
#   desktop_e2e.sh BUILD_DIR PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$(realpath "$2")
[ -x "$probe" ] || { echo "no probe at $2"; exit 1; }
pictures="$build/pictures"
export SDL_AUDIODRIVER=dummy
unset XDG_PICTURES_DIR

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
read -r -t 10 number <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
xvfb_pid=$(pgrep -n -x Xvfb)
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

failures=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# Waits until the window shows the picture (a few seconds at most).
shows() { # window, picture
  for _ in $(seq 50); do "$probe" match "$1" "$pictures/$2" >/dev/null && return 0; sleep 0.1; done
  return 1
}
start() { # program: starts it in the pictures folder and sets $pid and $window
  (cd "$pictures" && exec "$build/$1") & pid=$!
  window=$(timeout 10 xdotool search --sync --name "^$1\$" | head -n 1)
  xdotool mousemove --window "$window" 480 360
}
type_key() { xdotool key --window "$window" "$1"; sleep 0.15; }
ended() { # waits for the program to end and sets $code to its exit code
  timeout 10 tail --pid="$pid" -f /dev/null || kill "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
}

start orchard
check "home picture on the screen" shows "$window" start.bmp
type_key i; check "i shows the instructions" shows "$window" Instru.bmp
type_key b; check "b returns home" shows "$window" start.bmp
type_key c; check "c shows the credits" shows "$window" Credits.bmp
type_key b; check "b returns home again" shows "$window" start.bmp
type_key p; check "p starts a game" shows "$window" wallgm.bmp
sleep 1.3
xdotool mousemove --window "$window" 126 360 # screen column 42: the bucket's left edge
sleep 0.4
check "the bucket follows the mouse to the left" "$probe" pixel "$window" "$pictures/wallgm.bmp" 47 195 198
xdotool mousemove --window "$window" 840 360 # column 280: the bucket stops at 270
sleep 0.4
check "the bucket follows the mouse to the right" "$probe" pixel "$window" "$pictures/wallgm.bmp" 300 195 198
check "the game ends on the end screen" shows "$window" TheEnd.bmp
sleep 0.3
type_key h; check "h returns home from the end screen" shows "$window" start.bmp
type_key e; ended
check "e ends orchard with exit code 0" test "$code" = 0

start orchard-lower
check "orchard-lower shows the home picture" shows "$window" start.bmp
type_key P; sleep 0.5
check "orchard-lower ignores P" shows "$window" start.bmp
type_key e; ended
check "e ends orchard-lower with exit code 0" test "$code" = 0

start orchard
check "home picture again" shows "$window" start.bmp
"$probe" close "$window"; ended
check "the close button ends orchard with exit code 0" test "$code" = 0

echo "$((18 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
