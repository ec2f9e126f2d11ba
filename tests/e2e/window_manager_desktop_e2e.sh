#!/usr/bin/env bash
# The window under a window manager (openbox), as on a desktop: maximised, full screen and back
# brings it back maximised, and the player's `maximised = true` stays as they wrote it; full
# screen as the window manager showed it at the end is remembered.
#   window_manager_desktop_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"
ini="$XDG_CONFIG_HOME/orchard/orchard.ini"
# The window manager runs its start-up command once it manages the screen's windows.
openbox --startup "touch $scratch/managing" >/dev/null 2>&1 & manager=$!
within_tenths=300 soon test -e "$scratch/managing"
state() { xprop -id "$window" _NET_WM_STATE; }
maximised() { state | grep -q _NET_WM_STATE_MAXIMIZED_HORZ && ! state | grep -q FULLSCREEN; }
full_screen() { state | grep -q _NET_WM_STATE_FULLSCREEN; }

mkdir -p "$(dirname "$ini")"
printf 'maximised = true\n' >"$ini"
start orchard
slowly() { within_tenths=150 soon "$@"; } # a program under the sanitizers starts slowly
check "the window opens maximised" slowly maximised
type_key F11
check "F11: full screen" slowly full_screen
type_key F11
check "and back: maximised again" slowly maximised
check "showing the picture" shows "$window" start.bmp
type_key e; ended
check "the program ends with exit code 0" test "$code" = 0
check "the player's setting stays as they wrote it" grep -qx 'maximised = true' "$ini"
check "and no size of the full screen is remembered" not grep -q '^window = 1280x' "$ini"
check "nor full screen, left as it was entered" not grep -q '^fullscreen' "$ini"

# Full screen the window manager showed is remembered, and so is leaving it.
start orchard
check "the window opens maximised again" slowly maximised
type_key F11
check "F11: full screen again" slowly full_screen
type_key e; ended
check "full screen at the end is remembered" grep -qx 'fullscreen = true' "$ini"
start orchard
check "and the next start opens full screen" slowly full_screen
type_key F11
check "F11 leaves it" slowly maximised
type_key e; ended
check "and leaving it is remembered" grep -qx 'fullscreen = false' "$ini"
kill "$manager" 2>/dev/null || true
finish
