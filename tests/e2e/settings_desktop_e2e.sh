#!/usr/bin/env bash
# The program around the game in a real X server: pause and the window in the background, the
# sound switch, the window remembered in the settings file (beside what the player wrote into it
# meanwhile, and never into a read-only one), options, pictures found from anywhere.
#   settings_desktop_e2e.sh BUILD_DIR PROBE [paused|remembered|options]
source "$(dirname "$0")/lib.sh"
ini="$XDG_CONFIG_HOME/orchard/orchard.ini"
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

if part paused; then
  # Pause: the title says so, the picture dims, keys typed go nowhere, the game stands still.
  start orchard
  check "the first run makes a settings file with comments" grep -q '^;window = 960x720' "$ini"
  shows "$window" start.bmp
  type_key Pause
  check "Pause: the title says so" soon title_is "$window" "[PAUSED] Orchard"
  check "Pause: the picture is dimmed" not shows "$window" start.bmp 5
  type_key i; type_key Pause
  soon title_is "$window" "Orchard" # both keys have been taken
  check "a key typed while paused went nowhere" shows "$window" start.bmp
  check "the title is back" soon title_is "$window" "Orchard"
  type_key p; shows "$window" wallgm.bmp
  type_key ctrl+F11 # the second pause key, for keyboards without Pause
  check "Ctrl+F11 pauses too" soon title_is "$window" "[PAUSED] Orchard"
  sleep 8 # longer than a game with no catch lasts
  type_key ctrl+F11
  check "after the pause the game goes on where it stood" shows "$window" wallgm.bmp 10
  check "and ends as usual" shows "$window" TheEnd.bmp 120

  # The window in the background.
  type_key h; shows "$window" start.bmp
  xdotool windowunmap --sync "$window"
  check "hidden, the game pauses" soon title_is "$window" "[PAUSED] Orchard"
  xdotool windowmap --sync "$window"; focus "$window"
  check "shown and given the keyboard again, it goes on" soon title_is "$window" "Orchard"
  first=$window first_pid=$pid
  start orchard-lower --pause-when-inactive false; other=$window
  focus "$other"
  check "without the keyboard, the game pauses" soon title_is "$first" "[PAUSED] Orchard"
  check "unless pause-when-inactive is off" title_is "$other" "Orchard (lowercase letters only)"
  focus "$first"
  check "with the keyboard back, it goes on" soon title_is "$first" "Orchard"
  check "and the other one did not pause" title_is "$other" "Orchard (lowercase letters only)"
  type_key e; ended
  window=$first pid=$first_pid

  # The sound switch.
  type_key ctrl+F12
  check "Ctrl+F12: the title says the sound is off" soon title_is "$window" "[MUTED] Orchard"
  type_key ctrl+F12
  check "Ctrl+F12 again: on" soon title_is "$window" "Orchard"
  type_key e; ended
fi

if part remembered; then
  # The window's size and full screen, remembered at exit.
  start orchard
  xdotool windowsize --sync "$window" 800 600
  type_key e; ended
  check "the size is written into the settings file" grep -q '^window = 800x600$' "$ini"
  check "its comments stay" grep -q '^;window = 960x720' "$ini"
  check "and it goes right under its commented line" \
    test "$(grep -A1 '^;window = 960x720' "$ini" | tail -n 1)" = "window = 800x600"
  start orchard
  check "and comes back next time" test "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = 800x600
  xdotool windowsize --sync "$window" 720 540
  shows "$window" start.bmp # drawn for the new size: the program has seen it
  type_key F11 # this X server has no window manager to show full screen: nothing changes
  type_key e; ended
  check "full screen the window system never showed is not remembered" not grep -q '^fullscreen' "$ini"
  check "the size the window had is" grep -q '^window = 720x540$' "$ini"
  start orchard --window 640x480 --fullscreen
  type_key e; ended
  check "an option given on the command line is not written" grep -q '^window = 720x540$' "$ini"
  check "nor full screen the window system did not show" not grep -q '^fullscreen' "$ini"
  # A window made smaller than the smallest size (no window manager keeps it to the hint here) is
  # remembered as the smallest, which the next start takes without a word.
  start orchard
  soon sh -c "xprop -id '$window' WM_NORMAL_HINTS | grep -q 'minimum size'" # given once drawn
  xdotool windowsize --sync "$window" 200 150
  shows "$window" start.bmp # drawn for the new size: the program has seen it
  type_key e; ended
  check "a window made 200x150 is remembered as 320x240" grep -q '^window = 320x240$' "$ini"
  said=$(mktemp)
  (cd "$pictures" && exec "$build/orchard" 2>"$said") & pid=$!; find_window
  shows "$window" start.bmp
  type_key e; ended
  check "and the next start takes it without a word" test ! -s "$said"
  rm -f "$said"
  start orchard-lower
  # A window manager keeps the window to the size hints; this X server has none to do it. They
  # are given once the first picture is shown.
  check "the window asks never to be smaller than 320x240" \
    soon sh -c "xprop -id '$window' WM_NORMAL_HINTS | grep -q 'minimum size: 320 by 240'"
  check "its class names the program" sh -c "xprop -id '$window' WM_CLASS | grep -q '\"orchard-lower\"'"
  type_key e; ended

  # What the player writes into the file while the game runs is kept at exit.
  said=$(mktemp)
  start orchard
  printf 'volume = 20\n    mute = false\n' >> "$ini"
  xdotool windowsize --sync "$window" 700 500
  shows "$window" start.bmp # drawn for the new size: the program has seen it
  type_key e; ended
  check "a line the player wrote while the game ran is kept" grep -q '^volume = 20$' "$ini"
  check "an indented one too" grep -q '^    mute = false$' "$ini"
  check "beside the size remembered" grep -q '^window = 700x500$' "$ini"
  # A read-only file is left as it is, and one line says so.
  chmod 444 "$ini"; cp "$ini" "$said.before"
  (cd "$pictures" && exec "$build/orchard" 2>"$said") & pid=$!; find_window
  xdotool windowsize --sync "$window" 640 480
  shows "$window" start.bmp # drawn for the new size: the program has seen it
  type_key e; ended
  check "a read-only settings file is left as it is" cmp -s "$ini" "$said.before"
  check "and one line says so" test "$(grep -c 'read-only' "$said")" = 1
  chmod 644 "$ini"
  rm -f "$said" "$said.before"
fi

if part options; then
  # Options and pictures.
  bad=$("$build/orchard" --volume 200 2>&1 >/dev/null) && code=0 || code=$?
  check "a bad value: exit code 2" test "$code" = 2
  check "and one line naming the option" test "$(printf '%s\n' "$bad" | grep -c -- --volume)" = 1
  check "--help says the host keys" sh -c "'$build/orchard' --help | grep -q 'Ctrl+F12'"
  empty="$scratch/empty"
  mkdir "$empty"
  (cd "$empty" && exec "$build/orchard") & pid=$!; find_window
  check "started in an empty folder, it finds its pictures" shows "$window" start.bmp
  type_key e; ended
  (cd "$empty" && exec "$build/orchard" --pictures "$empty" 2>"$empty/said") & pid=$!; find_window
  check "a picture that cannot be opened is named as it is missed, with its folder" \
    soon grep -q "cannot open the picture start.bmp in $empty" "$empty/said"
  type_key i; type_key b
  type_key e; ended
  check "and only then" \
    test "$(grep -c "cannot open the picture start.bmp in $empty" "$empty/said")" = 1

  # A switch on the command line overrides the file both ways. This X server has no window manager
  # to show full screen, so F11 tells: it enters full screen from a window and leaves it from full
  # screen, and at exit the file is rewritten only when that differs from what it says.
  other="$scratch/other.ini"
  printf 'fullscreen = true\n' > "$other"; cp "$ini" "$scratch/usual.ini"
  start orchard --config "$other" --fullscreen=false
  type_key F11; type_key e; ended
  check "--fullscreen=false over fullscreen = true opens a window (F11 entered full screen)" \
    grep -q '^fullscreen = true$' "$other"
  printf 'fullscreen = false\n' > "$other"
  start orchard --config "$other" --fullscreen
  type_key F11; type_key e; ended
  check "--fullscreen over fullscreen = false opens full screen (F11 left it)" \
    grep -q '^fullscreen = false$' "$other"
  # --config reads and remembers into another file, and the usual one is left alone.
  printf 'window = 640x480\n' > "$other"
  start orchard --config "$other"
  check "--config's file is read" test "$(xdotool getwindowgeometry "$window" | grep -o '[0-9]*x[0-9]*$')" = 640x480
  xdotool windowsize --sync "$window" 720 540
  shows "$window" start.bmp # drawn for the new size: the program has seen it
  type_key e; ended
  check "--config's file is where the size is remembered" grep -q '^window = 720x540$' "$other"
  check "and the usual file is left as it was" cmp -s "$ini" "$scratch/usual.ini"

  # Messages, without a display to reach: read at start, a file of 7.7 million bad lines is said
  # as its first ten and how many more; a display named but not reached gets SDL's own reason.
  free_display=900
  while [ -e "/tmp/.X11-unix/X$free_display" ]; do free_display=$((free_display + 1)); done
  awk 'BEGIN { for (i = 0; i < 7700000; i++) print "no good" }' > "$scratch/bad.ini"
  said=$(env -u WAYLAND_DISPLAY DISPLAY=":$free_display" "$build/orchard" --config "$scratch/bad.ini" 2>&1 >/dev/null) && code=0 || code=$?
  check "a file of 7.7 million bad lines: ten of them said" test "$(grep -c 'bad.ini:[0-9]*: not a setting' <<<"$said")" = 10
  check "and how many more" grep -q 'bad.ini: 7699990 more lines could not be used' <<<"$said"
  check "a display that cannot be reached: exit code 1" test "$code" = 1
  check "and SDL's own reason, naming the display" grep -q "cannot open a window: DISPLAY=:$free_display: ." <<<"$said"
  check "not that no display was found" not grep -q 'no X11 or Wayland display found' <<<"$said"
  window_says=$("$build/orchard" --window 99999x99999 2>&1 >/dev/null) || true
  check "--window 99999x99999 names the largest size" grep -q 'to 16384x16384' <<<"$window_says"
fi

finish
