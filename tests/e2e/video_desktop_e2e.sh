#!/usr/bin/env bash
# The window's videos, as a player makes them, decoded again by FFmpeg's programs: Alt+F12 at
# the end of a replay saves that game with one tone for each catch, muted or not; Shift+F12
# with the recording setting at video records the screens and their tones, a pause left out.
#   video_desktop_e2e.sh BUILD_DIR PROBE [replayed|recorded]
source "$(dirname "$0")/lib.sh"
export XDG_PICTURES_DIR="$scratch/images" XDG_DATA_HOME="$scratch/data" # the games kept go there too
mkdir "$XDG_PICTURES_DIR"
replay=$(realpath "$(dirname "$0")/../web/steered-game.orchard-replay")

# The tones in a video's sound (runs of loud samples, as the video tests count them) and its
# length, in seconds: "TONES SECONDS".
tones_and_length() { # video
  ffmpeg -v error -i "$1" -f f32le -ac 1 -ar 48000 - | python3 -c '
import array, sys
sound = array.array("f", sys.stdin.buffer.read())
tones, quiet, inside = 0, 0, False
for sample in sound:
    if abs(sample) >= 0.05:
        if not inside: tones += 1
        inside, quiet = True, 0
    elif inside:
        quiet += 1
        inside = quiet <= 48
print(tones, len(sound) / 48000)'
}
videos() { find "$XDG_PICTURES_DIR" -name 'orchard-*.mp4' | wc -l; }
video_there() { [ "$(videos)" -gt "$before" ]; } # a new one since $before were
video_rendered() { within_tenths=600 soon video_there; }
# (the newest video whole: its encoder's last frames written, seconds for a sanitized build)
video_finished() { within_tenths=600 soon test -s "$(the_video)"; }
the_video() { ls -t "$XDG_PICTURES_DIR"/orchard-*.mp4 | head -n 1; } # the newest

if part replayed; then
  count=$(cd "$pictures" && "$build/orchard-headless" --replay "$replay" | sed 's/.*count 0*//')
  before=$(videos)
  start orchard --replay "$replay" --replay-speed 8 --mute
  check "the replay plays to its end screen" shows "$window" TheEnd.bmp 200
  type_key alt+F12
  # The file appears once the whole game is rendered and in place: seconds for a build with the
  # sanitizers on a loaded machine.
  check "Alt+F12 saves the game just shown as a video" video_rendered
  read -r tones length < <(tones_and_length "$(the_video)")
  check "one tone for each catch ($count), the sound muted in the window" test "$tones" = "$count"
  check "as long as the game and its end screen held (${length} s)" \
    awk -v l="$length" 'BEGIN { exit !(l > 25 && l < 32) }'
  type_key e; ended
fi

if part recorded; then
  before=$(videos)
  start orchard --recording video
  shows "$window" start.bmp
  type_key shift+F12
  began=$(now_ms)
  soon video_there # its name is taken at once
  # The notice over the picture goes before the hand steers by the picture.
  soon not "$probe" notice "$window" "recording a video to $(the_video) (Shift+F12 stops)"
  type_key p
  shows "$window" wallgm.bmp
  caught=$("$probe" play "$window" "$pictures/wallgm.bmp" 2 steady)
  shows "$window" TheEnd.bmp
  type_key Pause
  sleep 3 # the pause, which the video leaves out
  type_key Pause
  type_key shift+F12
  stopped=$(now_ms)
  check "Shift+F12 again saves the video" video_finished
  read -r tones length < <(tones_and_length "$(the_video)")
  check "one tone for each catch ($caught)" test "$tones" = "$caught"
  # The time between the two keys, less the pause (within a second of what the keys took).
  check "its length leaves the pause out (${length} s of $(((stopped - began) / 1000)) s)" \
    awk -v l="$length" -v t="$(((stopped - began - 3000)))" 'BEGIN { exit !(l * 1000 > t - 1000 && l * 1000 < t + 1000) }'
  type_key h
  type_key e; ended
fi

finish
