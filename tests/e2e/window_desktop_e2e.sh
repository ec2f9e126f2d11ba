#!/usr/bin/env bash
# The window on a screen of 1280x1024: a size too large for it is reduced to fit with its
# title bar, full screen on and off leaves the window's size as it was, and a window smaller
# than the picture still shows it.
#   window_desktop_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"
ini="$XDG_CONFIG_HOME/orchard/orchard.ini"
fits() { # the window and a title bar above it lie on the screen
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -ge 0 ] && [ "$Y" -ge 30 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ]
}

start orchard --window 5000x4000
check "a window larger than the screen opens fitted to it" fits
check "and shows the picture" shows "$window" start.bmp
type_key e; ended

start orchard
check "the first window is 960x720" test "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = 960x720
# Without a window manager the window keeps its size: full screen shows as the picture drawn
# for the whole screen, no longer fitting the window.
shows "$window" start.bmp
type_key F11
check "F11 draws the picture for the whole screen" soon not "$probe" match "$window" "$pictures/start.bmp"
type_key F11
check "out of full screen the picture is drawn for the window's size" shows "$window" start.bmp
type_key e; ended
check "full screen on and off: the window's size is not the screen's" not grep -q '^window = 1280x1024' "$ini"

# Integer scaling in a window smaller than the picture (a window manager need not keep to the
# smallest size asked for, and this X server has none): below one block the picture is sharp.
start orchard --scale integer
soon sh -c "xprop -id '$window' WM_NORMAL_HINTS | grep -q 'minimum size'" # given once drawn
xdotool windowsize --sync "$window" 640 150
check "integer scaling in a 640x150 window: the sharp picture" shows "$window" start.bmp
xdotool windowsize --sync "$window" 1 1
xdotool windowsize --sync "$window" 250 199
check "through 1x1 to 250x199, still drawn" shows "$window" start.bmp
type_key e; ended
check "and it ends as usual" test "$code" = 0
finish
