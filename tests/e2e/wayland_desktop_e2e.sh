#!/usr/bin/env bash
# The real program on a native Wayland display, with SDL's Wayland driver and no X for the game:
# weston, drawing its output into a window of the X server (its X11 backend, the one weston
# runs with a seat: SDL fails to start on weston's headless one). The picture is looked at in
# weston's window, which the game fills: full screen, or as a plain window of weston's kiosk
# shell, which shows each window as large as its output; keys typed there reach the game.
#   wayland_desktop_e2e.sh BUILD_DIR PROBE [shown|windowed|scaled|lost]
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || { echo "weston is not installed"; exit 1; }
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston_pid=""
trap 'kill $weston_pid 2>/dev/null || true; pkill -P $$ 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# A weston of its own on the X server, its window 1000x800 of the X server's pixels, or as high
# as asked (within the X server's screen, where all of it can be looked at); sets $socket and
# $output, weston's window, with the X server's focus and the pointer in it, so that keys typed
# go to the focused Wayland window.
start_weston() { # shell, scale, [height]
  socket="wayland-$1-$2"
  weston --backend=x11-backend.so --socket="$socket" --shell="$1-shell.so" --scale="$2" \
    --width=$((1000 / $2)) --height=$((${3:-800} / $2)) --idle-time=0 >"$scratch/$socket.log" 2>&1 &
  weston_pid="$weston_pid $!"
  within_tenths=200 soon test -S "$XDG_RUNTIME_DIR/$socket" || { cat "$scratch/$socket.log"; exit 1; }
  within_tenths=200 soon xdotool search --classname weston-1
  output=$(xdotool search --classname weston-1 | tail -n 1)
  xdotool windowfocus "$output" mousemove --window "$output" 500 400
}
press() { xdotool key "$1"; }
start_on_wayland() { # [options...]: sets $pid; what the program says goes to $said
  said="$scratch/said.$socket"
  (cd "$pictures" && exec env -u DISPLAY WAYLAND_DISPLAY="$socket" SDL_VIDEODRIVER=wayland \
    "$build/orchard" "$@" 2>"$said") & pid=$!
}
# Home, a game from a key to its end, home again and e: the program's whole round.
whole_round() { # what
  check "$1: the home picture is on the screen" shows "$output" start.bmp 200
  # The compositor may still be fading the window in: every pixel is the window's once it is done.
  check "$1: every pixel of it as the window draws it" soon "$probe" exact "$output" "$pictures/start.bmp"
  press p; check "$1: p starts a game" shows "$output" wallgm.bmp
  check "$1: the game ends on the end screen" shows "$output" TheEnd.bmp 120
  press h; check "$1: h returns home" shows "$output" start.bmp
  press e; ended
  check "$1: e ends orchard with exit code 0" test "$code" = 0
  check "$1: it never says it cannot open a window" not grep -q "cannot open a window" "$said"
}

if part shown; then
  start_weston desktop 1
  start_on_wayland --fullscreen
  whole_round "full screen on Wayland"
fi

if part windowed; then
  start_weston kiosk 1
  start_on_wayland
  # The kiosk shows every window full screen, whatever F11 asks: F11 twice changes nothing on
  # the screen, and nothing is remembered of it.
  check "the home picture is on the screen" shows "$output" start.bmp 200
  press F11; press F11
  whole_round "a plain window on Wayland"
  check "F11 twice on a kiosk leaves full screen as the settings file said" \
    not grep -q '^fullscreen' "$XDG_CONFIG_HOME/orchard/orchard.ini"
fi

# The compositor gone (ended, its connection cut) is no close of the player's: exit code 1 and
# a last line that says so, as on X.
if part lost; then
  start_weston kiosk 1
  start_on_wayland
  check "the home picture is on the screen" shows "$output" start.bmp 200
  kill $weston_pid; weston_pid=""
  ended
  check "the compositor gone, the game ends with exit code 1" test "$code" = 1
  check "its last line says the display is gone" \
    test "$(tail -n 1 "$said")" = "orchard: ended: the display $socket is gone"
fi

# A screen scaled 2x: the window is drawn in the screen's own pixels, twice its size, the picture
# from its top row to its bottom one (4:3, no bars).
if part scaled; then
  start_weston kiosk 2 750
  start_on_wayland
  whole_round "a window on Wayland scaled 2x"
fi

finish
