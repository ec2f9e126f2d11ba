#!/usr/bin/env bash
# The window without the keyboard, with pause-when-inactive off: the game runs on while another
# window has the keyboard, but not while it is hidden; the pointer beyond the window steers only
# while the window has the keyboard, and the grab lets the pointer go to other windows.
#   focus_desktop_e2e.sh BUILD_DIR PROBE [hidden|unfocused|grabbed]
source "$(dirname "$0")/lib.sh"

bucket_at() { # waits until the bucket covers screen pixel (x, 195) (two seconds at most)
  for _ in $(seq 20); do "$probe" pixel "$window" "$pictures/wallgm.bmp" "$1" 195 198 && return 0; sleep 0.1; done
  return 1
}
# Another window takes the keyboard: a small one in the screen's top left corner, beyond the
# game's window (which no window manager moves: it stays centred).
focus_another() {
  xev -geometry 100x100+0+0 >/dev/null 2>&1 &
  local other
  other=$(xdotool search --sync --name '^Event Tester$' | head -n 1)
  xdotool windowfocus --sync "$other" 2>/dev/null || true
}
kept_game() { ls "$XDG_DATA_HOME"/orchard/replays/orchard-2*.orchard-replay; } # looked for anew each time
pointer_in_column() { # x on the screen: the desktop's pointer is there
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" = "$1" ]
}
pointer_at() { # x, y on the screen: the desktop's pointer is there
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" = "$1" ] && [ "$Y" = "$2" ]
}

# Hidden, the game stands still whatever the setting says: no one sees it.
if part hidden; then
  start_game --pause-when-inactive=false
  xdotool windowunmap --sync "$window"
  check "hidden, the game is paused" soon title_is "$window" "[PAUSED] Orchard"
  xdotool windowmap --sync "$window"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  check "shown again, it goes on" soon title_is "$window" "Orchard"
  kill "$pid"; ended
fi

# Another window has the keyboard: the game runs on, and the pointer beyond the window is none
# of its business. The pointer goes from beyond the window's right edge, where the bucket
# followed it, to the other window, beyond the left edge, without crossing the game's.
if part unfocused; then
  start_game --pause-when-inactive=false
  eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH: its place on the screen
  xdotool mousemove $((X + WIDTH + 40)) $((Y + 360))
  check "beyond the window's right edge the bucket follows the pointer there" bucket_at 312
  focus_another
  xdotool mousemove 50 50
  check "without the keyboard the game runs on" soon title_is "$window" "Orchard"
  check "and ends when an apple falls by" shows "$window" TheEnd.bmp 300
  # (kept as the end screen waits for its key: a moment after it is shown)
  soon kept_game
  game=$(kept_game)
  check "the pointer beyond the window steered nothing once another window had the keyboard" \
    test "$("$probe" columns "$game" | tail -n 1)" = 319
  kill "$pid"; ended
fi

# The mouse grab holds only while the window has the keyboard: as another window takes it, the
# desktop's pointer comes back where the game's was, and goes where the player takes it. In a
# window wider than the picture the grabbed mouse pushed to the left holds the game's pointer at
# the picture's edge, beyond which the desktop's may lie.
if part grabbed; then
  start orchard --pause-when-inactive=false --grab-mouse # it holds at home too
  xdotool windowsize --sync "$window" 1100 720 # bars of 70 pixels left and right (all on the screen)
  shows "$window" start.bmp # drawn at the new size: the program has seen it
  eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y: its place on the screen
  xdotool mousemove_relative -- -2000 0
  focus_another
  check "without the keyboard the game runs on" soon title_is "$window" "Orchard"
  check "let go, the desktop's pointer is where the game's was: the picture's left edge" \
    soon pointer_in_column $((X + 70))
  xdotool mousemove 5 5
  check "and goes beyond the window" soon pointer_at 5 5
  kill "$pid"; ended
fi

finish
