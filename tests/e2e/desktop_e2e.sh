#!/usr/bin/env bash
# The real programs in a real X server: the screens, the keys, the mouse and the close button.
#   desktop_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"

# The window's name and class, as the desktop reads them (xprop): orchard-lower's its own.
named() { # window, title, class
  xprop -id "$1" WM_NAME WM_CLASS >"$scratch/xprop"
  grep -qx "WM_NAME(STRING) = \"$2\"" "$scratch/xprop" &&
    grep -qx "WM_CLASS(STRING) = \"$3\", \"$3\"" "$scratch/xprop"
}

start orchard
check "home picture on the screen" shows "$window" start.bmp
check "every pixel of it as the window draws it" "$probe" exact "$window" "$pictures/start.bmp"
check "the window is Orchard's, of class orchard" named "$window" Orchard orchard
type_key i; check "i shows the instructions" shows "$window" Instru.bmp
type_key b; check "b returns home" shows "$window" start.bmp
type_key c; check "c shows the credits" shows "$window" Credits.bmp
type_key b; check "b returns home again" shows "$window" start.bmp
type_key p; check "p starts a game" shows "$window" wallgm.bmp
xdotool mousemove --window "$window" 126 360 # screen column 42: the bucket's left edge
check "the bucket follows the mouse to the left" soon "$probe" pixel "$window" "$pictures/wallgm.bmp" 47 195 198
xdotool mousemove --window "$window" 840 360 # column 280: the bucket stops at 270
check "the bucket follows the mouse to the right" soon "$probe" pixel "$window" "$pictures/wallgm.bmp" 300 195 198
check "the game ends on the end screen" shows "$window" TheEnd.bmp 120
type_key h; check "h returns home from the end screen" shows "$window" start.bmp
type_key e; ended
check "e ends orchard with exit code 0" test "$code" = 0

start orchard-lower
check "orchard-lower shows the home picture" shows "$window" start.bmp
check "its window says it takes lowercase letters only, and has a class of its own" \
  named "$window" "Orchard (lowercase letters only)" orchard-lower
type_key P; sleep 0.5 # time for P to start a game, were it taken
check "orchard-lower ignores P" shows "$window" start.bmp
type_key e; ended
check "e ends orchard-lower with exit code 0" test "$code" = 0

start orchard
check "home picture again" shows "$window" start.bmp
"$probe" close "$window"; ended
check "the close button ends orchard with exit code 0" test "$code" = 0

no_display_message=$(cd "$pictures" && env -u DISPLAY -u WAYLAND_DISPLAY "$build/orchard" 2>&1 >/dev/null) && code=0 || code=$?
check "without a display it says so in one line and exits non-zero" \
  test "$code" -ne 0 -a "$(printf '%s\n' "$no_display_message" | wc -l)" = 1

finish
