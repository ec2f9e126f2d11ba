#!/usr/bin/env bash
# The speaker through a real sound server: a PulseAudio of the test's own (its socket in the
# scratch folder, a null sink), SDL's PulseAudio driver playing into it, and the sink's monitor
# recorded as a player would hear it. Every catch is a tone of 440 Hz one frame long, that fades
# in and out rather than clicking; and a server restarted between two tones is heard again from
# the next one. With no server and no sound card the game says so in one line of its own.
#   sound_server_desktop_e2e.sh BUILD_DIR PROBE [heard|restarted|absent]
source "$(dirname "$0")/lib.sh"
listen="$(dirname "$0")/listen.py"
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed"; exit 1; }
RATE=48000
server="$scratch/pulse"
mkdir -m 700 "$server"
export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$server/native" PULSE_RUNTIME_PATH="$server"
server_pid="" recorder=""
trap 'kill $recorder $server_pid 2>/dev/null || true; pkill -P $$ 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT

start_server() { # the server, with a sink at the device's own rate that plays nowhere
  HOME="$server" pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
    --load="module-null-sink sink_name=speaker rate=$RATE channels=1 format=float32le" \
    --load="module-native-protocol-unix socket=$server/native auth-anonymous=1" \
    >>"$server/log" 2>&1 &
  server_pid=$!
  within_tenths=200 soon pactl info || { cat "$server/log"; exit 1; }
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; }
record() { # file: what the sink plays from now on, until the server stops
  parec -d speaker.monitor --raw --format=float32le --rate="$RATE" --channels=1 >"$1" &
  recorder="$recorder $!"
}
tones_in() { python3 "$listen" hear "$RATE" "$@" | awk '$1 == "tone"'; }
# A tone heard and over: the recording goes on in silence after it.
tone_over() { python3 "$listen" hear "$RATE" "$1" | awk '$1 == "tone" { n++ } $1 == "tail" && $2 >= 30 { over = 1 } END { exit !(n > 0 && over) }'; }
count() { tones_in "$@" | wc -l; }
said() { tones_in "$@" | sed 's/^/  heard: /'; } # files...: what was heard, for the log
# Each at 440 Hz and one frame long: two ticks of the PC's timer (109.85 ms) and the fade out's
# 3 ms, to a sample (the switches are stamped with the PC's moments, however late the game's
# thread comes to them); each fading in and out, never falling silent inside. A server starved of
# the processor by a loaded machine (the test command's other tests, on four cores) drops samples
# of its own out of some tones, which then neither last nor sound as they were played: those are
# the machine's, and a recording that missed samples may hear a tone short. But a tone is never
# long without a silence inside (no server makes one last): every tone the server played whole is
# at most 112.8 ms, most of them are exactly that, and one at least is. Under the sanitizers,
# which slow the whole process and the server beside it, the sound's shape is not measured: the
# normal build's run does that; there each catch is still heard as one tone.
WHOLE_TONE='$3 >= 437 && $3 <= 443 && $2 >= 112.5 && $2 <= 113.2'
every_tone() { # files...
  local heard
  heard=$(tones_in "$@" | awk '$6 == 0')
  [ "${ORCHARD_SANITIZED:-0}" = 1 ] && { [ -n "$(tones_in "$@")" ]; return; }
  [ -n "$heard" ] || return 1
  awk '{ if (!($3 >= 437 && $3 <= 443 && $2 >= 100 && $2 <= 113.2 && $4 >= 1.5 && $4 <= 6 &&
    $5 >= 1.5 && $5 <= 6)) bad++ } END { exit bad > 0 }' <<<"$heard" &&
    awk "$WHOLE_TONE"' { exact++ } END { exit !(exact * 2 > NR) }' <<<"$heard"
}

a_whole_tone() { # files...
  [ "${ORCHARD_SANITIZED:-0}" = 1 ] && { [ -n "$(tones_in "$@")" ]; return; }
  tones_in "$@" | awk "$WHOLE_TONE"' && $6 == 0 { whole++ } END { exit !(whole > 0) }'
}

if part heard; then
  start_server
  record "$scratch/heard.raw"
  start_game
  caught=$("$probe" play "$window" "$pictures/wallgm.bmp" 3 steady)
  shows "$window" TheEnd.bmp
  type_key e; ended
  check "the hand catches apples" test "$caught" -ge 1
  check "each catch is heard from the server as one tone" test "$(count "$scratch/heard.raw")" = "$caught"
  said "$scratch/heard.raw"
  check "each tone heard whole is 440 Hz, 112.8 ms and fades in and out; one at least is" \
    every_tone "$scratch/heard.raw"
  check "e ends orchard with exit code 0" test "$code" = 0
fi

# The server stops after the first tone and starts again at once; the game goes on meanwhile.
if part restarted; then
  start_server
  record "$scratch/before.raw"
  start_game
  "$probe" play "$window" "$pictures/wallgm.bmp" 6 steady >"$scratch/caught" & player=$!
  within_tenths=600 soon tone_over "$scratch/before.raw"
  stop_server
  start_server
  record "$scratch/after.raw"
  wait "$player"
  shows "$window" TheEnd.bmp
  type_key e; ended
  caught=$(cat "$scratch/caught")
  check "the hand catches apples across the restart" test "$caught" -ge 3
  check "a tone is heard before the server stops" test "$(count "$scratch/before.raw")" -ge 1
  check "tones are heard again after it is back" test "$(count "$scratch/after.raw")" -ge 1
  check "every catch is heard but those in the moment the server was away" \
    test "$(($(count "$scratch/before.raw") + $(count "$scratch/after.raw")))" -ge "$((caught - 1))"
  echo "before the restart:"; said "$scratch/before.raw"
  echo "after it:"; said "$scratch/after.raw"
  # A server just started again, on a machine the test command loads, breaks up some of its
  # first streams' samples: the tones are back when one of them at least is whole.
  check "the tones after it are the speaker's again: one at least whole, 440 Hz, 112.8 ms" \
    a_whole_tone "$scratch/after.raw"
  check "e ends orchard with exit code 0" test "$code" = 0
fi

# SDL's own choice of driver, as a player's desktop has it, with no server to find (nor a
# PipeWire one) and, where the machine has no card, none for ALSA either.
if part absent; then
  (cd "$pictures" && exec env -u SDL_AUDIODRIVER PULSE_SERVER="unix:$server/none" \
    XDG_RUNTIME_DIR="$server" "$build/orchard" 2>"$scratch/said") & pid=$!
  find_window
  shows "$window" start.bmp
  type_key p
  shows "$window" wallgm.bmp
  caught=$("$probe" play "$window" "$pictures/wallgm.bmp" 2 steady)
  shows "$window" TheEnd.bmp
  type_key e; ended
  sed 's/^/  said: /' "$scratch/said"
  check "with no server, the hand catches apples" test "$caught" -ge 1
  # Standard error holds the game's own lines and nothing else (no sound library's): the count,
  # and one line about the sound, which names what the machine lacks (with no card here).
  check "standard error holds the game's lines only" not grep -v -q "^orchard: " "$scratch/said"
  check "one of them about the sound" \
    test "$(grep -v -c -E '^orchard: count [0-9]+[:;] ' "$scratch/said")" = 1
  if ! grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
    check "which names what is missing" grep -q -x \
      "orchard: no sound: no sound server (PipeWire, PulseAudio) and no sound card; playing silently" \
      "$scratch/said"
  fi
  check "e ends orchard with exit code 0" test "$code" = 0
fi

finish
