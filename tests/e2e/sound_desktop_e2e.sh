#!/usr/bin/env bash
# The speaker as a player hears it. SDL's disk audio driver plays the sound device into a pipe,
# and each opening of the device is kept as a file of its own: every catch is heard as a tone
# of 440 Hz one frame long, the device closes half a second after the last tone, and nothing
# sounds while the sound is off or the game paused. A device that blocks (the pipe read by
# nobody) stops neither the game nor its end. The games are steered from the screen.
#   sound_desktop_e2e.sh BUILD_DIR PROBE [heard|muted|paused|blocked]
source "$(dirname "$0")/lib.sh"
listen="$(dirname "$0")/listen.py"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/speaker"
mkfifo "$SDL_DISKAUDIOFILE"
RATE=48000

# A game steered to CATCHES catches (then away from the next apple), each opening of the
# sound device kept in the folder $heard; sets $caught to the count the game showed.
play_game() { # name, catches, pause|steady, [options...]
  heard="$scratch/$1"
  mkdir "$heard"
  python3 "$listen" record "$SDL_DISKAUDIOFILE" "$heard" & recorder=$!
  start_game "${@:4}"
  caught=$("$probe" play "$window" "$pictures/wallgm.bmp" "$2" "$3")
  shows "$window" TheEnd.bmp
}
end_game() {
  type_key e; ended
  kill "$recorder" 2>/dev/null || true
}
device_closed() { test ! -e "$heard/playing.raw"; }
heard() { # every tone and tail heard in this game
  if compgen -G "$heard/heard.*.raw" >/dev/null; then python3 "$listen" hear "$RATE" "$heard"/heard.*.raw; fi
}
tones() { heard | awk '$1 == "tone"' | wc -l; }
every_tone() { # awk condition on $2 (milliseconds) and $3 (hertz)
  heard | awk '$1 == "tone" { n++; if (!('"$1"')) bad++ } END { exit !(n > 0 && bad == 0) }'
}
every_tail() { # awk condition on $2 (milliseconds of silence after the last tone)
  heard | awk '$1 == "tail" { n++; if (!('"$1"')) bad++ } END { exit !(n > 0 && bad == 0) }'
}
no_tone_longer_than() { heard | awk -v most="$1" '$1 == "tone" && $2 > most { exit 1 }'; }

if part heard; then
  play_game heard 3 steady
  check "the hand catches apples" test "$caught" -ge 1
  check "the sound device closes after the last tone" soon device_closed
  check "each catch is heard as one tone" test "$(tones)" = "$caught"
  check "each tone is 440 Hz" every_tone '$3 >= 437 && $3 <= 443'
  # (two ticks of the PC's timer, 109.85 ms, and the fade out's 3 ms, to a sample)
  check "each tone lasts one frame (two ticks of 55 ms)" every_tone '$2 >= 112.7 && $2 <= 113'
  check "the device stays open half a second after a tone, not longer" every_tail '$2 >= 300 && $2 <= 1000'
  end_game
fi

if part muted; then
  play_game muted 2 steady --mute
  check "muted, the hand catches apples" test "$caught" -ge 1
  check "and nothing sounds" test "$(tones)" = 0
  end_game
fi

# The Pause key pressed as each catch is heard, and again a second later: the tone stops with
# the game and its rest is heard when the game goes on.
if part paused; then
  play_game paused 3 pause
  check "with pauses, the hand catches apples" test "$caught" -ge 1
  check "the sound device closes after the last tone" soon device_closed
  check "no tone sounds on through a pause" no_tone_longer_than 130
  check "a pause cuts a tone in two" test "$(tones)" -gt "$caught"
  end_game
fi

# The sound device plays into a pipe that nobody reads: its opening never returns. The game goes
# on, and each signal that asks it to end ends it at once, the settings saved.
if part blocked; then
  ini="$XDG_CONFIG_HOME/orchard/orchard.ini"
  for end in HUP QUIT INT; do
    start_game
    xdotool windowsize --sync "$window" 800 600
    shows "$window" wallgm.bmp # at its new size: the program has seen it
    caught=$("$probe" play "$window" "$pictures/wallgm.bmp" 2 steady)
    check "$end: with the sound device blocked, the hand catches apples" test "$caught" -ge 1
    began=$(now_ms)
    kill -"$end" "$pid"; ended
    took=$(($(now_ms) - began))
    echo "  $end: ended after $took ms"
    case $end in HUP) wanted=129 ;; QUIT) wanted=131 ;; INT) wanted=0 ;; esac
    check "$end: it ends with exit code $wanted" test "$code" = "$wanted"
    # A blocked device held it for good: by itself, before the ten seconds ended gives it. (How
    # soon, some 0.3 s at rest, is the machine's speed, printed above, not this test's verdict:
    # under a loaded disk the settings file's own flush took seconds.)
    check "$end: and by itself" test "$took" -lt 10000
    check "$end: the settings file remembers the resize" grep -q '^window = 800x600$' "$ini"
    rm -f "$ini"
  done
fi

finish
