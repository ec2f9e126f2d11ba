#!/usr/bin/env bash
# The desktop at its worst: a thousand keys typed during play, the window resized, hidden and
# shown again, the focus taken away and given back, the close button in the middle of things.
#   hostile_desktop_e2e.sh BUILD_DIR PROBE [keys|batched|window|close]
source "$(dirname "$0")/lib.sh"

# A thousand keys during play: the type-ahead buffer keeps fifteen, the end screen reads them,
# ignores them, and "h" still leads home.
if part keys; then
  start_game
  xdotool type --window "$window" --delay 1 "$(printf 'x%.0s' $(seq 1000))"
  check "the game goes on to its end screen after a thousand keys" shows "$window" TheEnd.bmp 120
  type_key h
  check "h still leads home" shows "$window" start.bmp
  type_key e; ended
  check "and e ends it with exit code 0" test "$code" = 0
fi

# Keys that come in one batch, as a remote desktop, a tablet's keyboard or a macro pad send
# them: each is read at once, none waits for the next event (the mouse lies still throughout).
if part batched; then
  start orchard
  shows "$window" start.bmp
  "$probe" keys "$window" x p
  check "x and p in one batch start a game" shows "$window" wallgm.bmp
  check "the game reaches its end screen" shows "$window" TheEnd.bmp 120
  "$probe" keys "$window" x h
  check "x and h in one batch lead home from the end screen" shows "$window" start.bmp
  "$probe" keys "$window" i b c
  check "i, b and c in one batch lead through the instructions and home to the credits" \
    shows "$window" Credits.bmp
  "$probe" keys "$window" b e; ended
  check "b and e in one batch end it with exit code 0" test "$code" = 0
fi

# Resized, hidden and shown again, unfocused and focused again, all during play.
if part window; then
  start_game
  xdotool windowsize --sync "$window" 700 400 # wider than 4:3: bars left and right
  check "the game shows letterboxed in a wider window" shows "$window" wallgm.bmp
  xdotool windowsize --sync "$window" 400 700 # taller: bars above and below
  check "and in a taller one" shows "$window" wallgm.bmp
  xdotool windowunmap --sync "$window"
  soon title_is "$window" "[PAUSED] Orchard" # the program has seen itself hidden
  xdotool windowmap --sync "$window"
  xdotool windowfocus --sync "$window" 2>/dev/null || true # the game pauses while it lacks the keyboard
  check "shown again after being hidden, it shows the game" shows "$window" wallgm.bmp
  (cd "$pictures" && exec "$build/orchard-lower") & other=$!
  other_window=$(window_of "$other")
  xdotool windowfocus --sync "$other_window" 2>/dev/null || true
  soon title_is "$window" "[PAUSED] Orchard" # the game has seen the keyboard go
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  kill "$other" 2>/dev/null || true
  check "after losing and regaining the focus the game ends as usual" shows "$window" TheEnd.bmp 120
  xdotool windowsize --sync "$window" 960 720
  type_key h
  check "and h leads home" shows "$window" start.bmp
  type_key e; ended
  check "e ends it with exit code 0" test "$code" = 0
fi

# The close button: during play, on the end screen, in a menu.
if part close; then
  start orchard
  shows "$window" start.bmp
  type_key p
  xdotool mousemove --window "$window" 126 360 # the bucket follows once the game is in play
  soon "$probe" pixel "$window" "$pictures/wallgm.bmp" 47 195 198
  "$probe" close "$window"; ended
  check "closing during play ends with exit code 0" test "$code" = 0

  start orchard
  shows "$window" start.bmp
  type_key p
  check "a game left alone reaches the end screen" shows "$window" TheEnd.bmp 200
  "$probe" close "$window"; ended
  check "closing on the end screen ends with exit code 0" test "$code" = 0

  start orchard-lower
  shows "$window" start.bmp
  type_key i
  shows "$window" Instru.bmp
  "$probe" close "$window"; ended
  check "closing the instructions ends with exit code 0" test "$code" = 0
fi

finish
