#!/usr/bin/env bash
# A game controller on the desktop: SDL's virtual pad, plugged in while the game runs, plays a
# game of orchard-lower from the home screen to the exit, and is unplugged and plugged in again.
#   gamepad_desktop_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"

bucket_at() { # waits until the bucket covers screen pixel (x, 195) (two seconds at most)
  for _ in $(seq 20); do "$probe" pixel "$window" "$pictures/wallgm.bmp" "$1" 195 198 && return 0; sleep 0.1; done
  return 1
}
pad() { echo "$*" >&4; } # a line for the virtual pad: attach, press a, axis leftx 32767...

mkfifo "$scratch/pad"
(cd "$pictures" && exec "$build/tests/virtual_pad_orchard" <"$scratch/pad") & pid=$!
exec 4>"$scratch/pad"
find_window
xdotool windowfocus --sync "$window"
check "home picture on the screen" shows "$window" start.bmp

pad attach
pad press a
pad release a
check "A plays" shows "$window" wallgm.bmp
# The mouse lies still beyond the window, its column read once: the pad steers from there.
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y: the window's place on the screen
xdotool mousemove $((X - 40)) $((Y + 360))
check "the mouse beyond the window's left edge takes the bucket there" bucket_at 4
pad axis leftx 32767
check "the stick pushed right takes the bucket to the right edge" bucket_at 312
pad axis leftx -32768
check "pushed left, to the left edge" bucket_at 4
pad axis leftx 0
pad press dpright
check "the D-pad steers it too" bucket_at 312
pad release dpright

pad press start
pad press back
check "Start and Back together pause" soon title_is "$window" "[PAUSED] Orchard"
pad release back
pad release start
pad press guide
pad release guide
check "Guide goes on" soon title_is "$window" "Orchard"
check "and the game with it" shows "$window" wallgm.bmp

# Unplugged and plugged in again while the game is paused, so that however long a loaded machine
# takes over it no apple falls meanwhile: the pad plugged in again is heard at once (its Guide
# goes on) and steers.
type_key Pause
check "paused for the unplugging" soon title_is "$window" "[PAUSED] Orchard"
pad detach
pad attach
pad press guide
pad release guide
check "plugged in again, the pad is heard at once" soon title_is "$window" "Orchard"
# A step off the right edge is enough, and soon taken: an apple the bucket at the edge misses
# may end the game a moment after it goes on.
pad press dpleft
check "and steers at once" bucket_at 280
pad release dpleft
check "an apple missed ends the game" shows "$window" TheEnd.bmp 300
pad press start
pad release start
check "Start goes home" shows "$window" start.bmp
pad press back
pad release back
ended
check "Back exits, with exit code 0" test "$code" = 0
finish
