#!/usr/bin/env bash
# What the window tells the player, and the ends that are not the player's: a notice over the
# picture after F12 that the screenshot never holds, the recording's sign, and a hangup, a quit
# and a lost display during a recording, each of which finishes the GIF, remembers the window's
# size and says why in one line.
#   notices_desktop_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"
export XDG_PICTURES_DIR="$scratch/shots"
ini="$XDG_CONFIG_HOME/orchard/orchard.ini"
said="$scratch/said"

# A GIF read block by block from its head to its trailer (0x3B), which is its last byte.
whole_gif() { # file
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
assert data[:6] == b"GIF89a"
at = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
def blocks(at):
    while data[at]:
        at += data[at] + 1
    return at + 1
while data[at] != 0x3B:
    if data[at] == 0x21:
        at = blocks(at + 2)
    elif data[at] == 0x2C:
        flags = data[at + 9]
        at += 10 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
        at = blocks(at + 1)
    else:
        sys.exit(f"block {data[at]:#x} at {at}")
sys.exit(0 if at == len(data) - 1 else f"{len(data) - 1 - at} bytes after the trailer")
PY
}
files_are() { test "$(ls "$XDG_PICTURES_DIR" | wc -l)" = "$1"; } # count: so many saved
only_file() { # pattern: the one file in the pictures folder that matches
  local files=("$XDG_PICTURES_DIR"/$1)
  [ "${#files[@]}" = 1 ] && [ -f "${files[0]}" ] && echo "${files[0]}"
}
# Started with the program's stderr kept and the quit signal as a terminal gives it (a shell
# ignores it in the commands it starts in the background).
start_telling() { # program [options...]
  local program=$1; shift
  (cd "$pictures" && exec env --default-signal=QUIT "$build/$program" "$@" 2>"$said") & pid=$!
  find_window
}

# F12: the path is said over the picture for a while, and the screen saved has no notice in it.
start_telling orchard
shows "$window" start.bmp
type_key F12
soon only_file '*.png'
first=$(only_file '*.png')
told="screen saved to $first"
check "F12: the window shows where the screen was saved" soon "$probe" notice "$window" "$told"
check "and standard error says it too" grep -qxF "orchard: $told" "$said"
type_key F12 # again, with the notice over the picture
soon files_are 2
second=$(ls "$XDG_PICTURES_DIR"/*.png | grep -vxF "$first")
check "the next one replaces it" soon "$probe" notice "$window" "screen saved to $second"
check "a screen saved while a notice shows is the same screen without it" cmp "$first" "$second"
check "the notice goes after its time" soon not "$probe" notice "$window" "screen saved to $second"
check "and the picture is whole again" shows "$window" start.bmp
type_key Pause
soon title_is "$window" "[PAUSED] Orchard"
type_key F12
soon files_are 3
check "a notice during a pause is shown over the dimmed picture" \
  soon "$probe" notice "$window" "screen saved to $(ls -t "$XDG_PICTURES_DIR"/*.png | head -n 1)"
check "which stays dimmed" not shows "$window" start.bmp 5
type_key Pause; type_key e; ended
rm -f "$XDG_PICTURES_DIR"/*

# A settings file the game cannot read all of: the warnings are shown as the window opens.
mkdir -p "$(dirname "$ini")"
printf 'volume = loud\nscale = round\n' >"$ini"
start_telling orchard
check "the settings' warnings show over the picture as the window opens" soon "$probe" notice \
  "$window" "$(sed 's/^orchard: //' "$said")"
check "one line each on standard error" test "$(grep -c "^orchard: $ini:[12]: " "$said")" = 2
type_key e; ended
rm -f "$ini"

# A recording that fills what the disk may take stops by itself, and says so: the title and
# the sign follow. (The file size limit stands for a full disk.)
(ulimit -f 100; trap '' XFSZ; cd "$pictures" && exec "$build/orchard" 2>"$said") & pid=$!
find_window
shows "$window" start.bmp
type_key shift+F12
soon title_is "$window" "[REC] Orchard"
type_key p
in_half_a_minute() { within_tenths=300 soon "$@"; }
check "a recording that cannot be written stops: the title says so" \
  in_half_a_minute title_is "$window" "Orchard"
check "and the sign is gone" not "$probe" sign "$window"
gif=$(sed -n 's/^orchard: recording to \(.*\) (Shift+F12 stops)$/\1/p' "$said")
check "the window says why" soon "$probe" notice "$window" \
  "cannot write $gif: file too large; recording stopped"
kill -TERM "$pid"; ended
rm -f "$XDG_PICTURES_DIR"/*

# A recording is timed on the game's clock: a pause in play takes no time in the GIF.
gif_seconds() { # file: the GIF's frames' delays added up
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
at = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
def blocks(at):
    while data[at]:
        at += data[at] + 1
    return at + 1
hundredths = 0
while data[at] != 0x3B:
    if data[at] == 0x21:
        if data[at + 1] == 0xF9:
            hundredths += data[at + 4] | data[at + 5] << 8
        at = blocks(at + 2)
    else:
        flags = data[at + 9]
        at = blocks(at + 10 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0) + 1)
print(hundredths / 100)
PY
}
start_telling orchard
shows "$window" start.bmp
type_key shift+F12
soon title_is "$window" "[REC] Orchard"
began=$(now_ms)
type_key p
shows "$window" wallgm.bmp
xdotool mousemove --window "$window" 126 360 # the bucket moves: a screen of its own
soon "$probe" pixel "$window" "$pictures/wallgm.bmp" 47 195 198
type_key Pause
soon title_is "$window" "[PAUSED] [REC] Orchard"
paused=$(now_ms)
sleep 3
type_key Pause
soon title_is "$window" "[REC] Orchard"
unpaused=$(now_ms)
xdotool mousemove --window "$window" 840 360 # and again after the pause
soon "$probe" pixel "$window" "$pictures/wallgm.bmp" 300 195 198
sleep 0.5
type_key shift+F12
soon title_is "$window" "Orchard"
ended_at=$(now_ms)
kill "$pid"; ended
gif=$(only_file '*.gif') || gif=none
seconds=$(gif_seconds "$gif")
# What the script saw, less the pause, give or take what the keys' way to the game took.
awake=$(((ended_at - began) - (unpaused - paused)))
check "a recording with a pause in it lasts as long as the game ran (${seconds} s, ${awake} ms)" \
  python3 -c "import sys; sys.exit(abs($seconds - $awake / 1000) > 1.5)"
rm -f "$XDG_PICTURES_DIR"/*

# A hangup, a quit, and the display gone (last: this script's X server goes with it), each
# during a recording, after a resize.
for end in HUP QUIT display; do
  start_telling orchard
  shows "$window" start.bmp
  xdotool windowsize --sync "$window" 800 600
  shows "$window" start.bmp # at its new size: the program has seen it
  type_key shift+F12
  check "$end: the title says a recording is going on" soon title_is "$window" "[REC] Orchard"
  check "$end: and so does the sign over the picture" soon "$probe" sign "$window"
  type_key p
  shows "$window" wallgm.bmp
  case $end in
    HUP) kill -HUP "$pid"; wanted=129; line="orchard: ended: the terminal or the session hung up (SIGHUP)" ;;
    QUIT) kill -QUIT "$pid"; wanted=131; line="orchard: ended: asked to quit (SIGQUIT)" ;;
    display) kill "$xvfb_pid"; wanted=1; line="orchard: ended: the display $DISPLAY is gone" ;;
  esac
  ended
  check "$end: it ends with exit code $wanted" test "$code" = "$wanted"
  gif=$(only_file '*.gif') || gif=none
  check "$end: the recording is a whole GIF" whole_gif "$gif"
  check "$end: the settings file remembers the resize" grep -q '^window = 800x600$' "$ini"
  check "$end: the last line says why, after the program's name" test "$(tail -n 1 "$said")" = "$line"
  check "$end: and no other says it" test "$(grep -c -e ended -e 'X connection' "$said")" = 1
  rm -f "$XDG_PICTURES_DIR"/* "$ini"
done

finish
