#!/usr/bin/env bash
# The pointer at the window's edge and beyond it, and the mouse grab (Ctrl+F10).
#   pointer_desktop_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"

bucket_at() { # waits until the bucket covers screen pixel (x, 195) (two seconds at most)
  for _ in $(seq 20); do "$probe" pixel "$window" "$pictures/wallgm.bmp" "$1" 195 198 && return 0; sleep 0.1; done
  return 1
}

start orchard
xdotool windowfocus --sync "$window"
check "home picture on the screen" shows "$window" start.bmp
type_key p; check "p starts a game" shows "$window" wallgm.bmp
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y: the window's place on the screen
xdotool mousemove --window "$window" 126 715 # column 42, at the bottom, where the bucket is
check "the bucket follows the pointer to the left" bucket_at 47
xdotool mousemove $((X + 840)) $((Y + 820)) # out through the bottom, then to column 280
check "below the window the bucket follows the pointer's column" bucket_at 300
xdotool mousemove $((X - 100)) $((Y + 820)) # beyond the left edge too
check "beyond the corner it stands at the nearest edge's column" bucket_at 5
xdotool mousemove --window "$window" 480 360
check "back in the window it follows again" bucket_at 200

type_key ctrl+F10 # the grab: the pointer's motions move the bucket, from where it was
xdotool mousemove_relative -- -900 0
check "grabbed, the bucket goes to the left edge" bucket_at 5
xdotool mousemove_relative -- 120 0 # 40 columns back at once, whatever was pushed beyond
check "and back as soon as the mouse turns" bucket_at 44
type_key ctrl+F10
# Let go, the desktop's pointer is where the game's was: column 40, the row it had (360).
pointer_at() { # x, y in the window: the desktop's pointer is there, to a pixel
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  local x=$((X - window_x)) y=$((Y - window_y))
  [ $((x - $1)) -ge -1 ] && [ $((x - $1)) -le 1 ] && [ $((y - $2)) -ge -1 ] && [ $((y - $2)) -le 1 ]
}
window_x=$X window_y=$Y
check "let go, the desktop's pointer comes back where the game's was" soon pointer_at 120 360
xdotool mousemove --window "$window" 840 360
check "let go, it follows the pointer again" bucket_at 300
type_key e; ended # the end screen's e
finish
