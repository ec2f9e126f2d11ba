#!/usr/bin/env bash
# Measures orchard on the desktop host in a real X server (Xvfb): the time from start to the
# home picture on the screen, and the processor it uses on a menu and while playing.
#   bash bench/measure_desktop.sh [BUILD_DIR]     (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
probe="$build/tests/screen_probe"
pictures="$build/pictures"
[ -x "$probe" ] || { echo "build the tests first: $probe is missing"; exit 1; }
export SDL_AUDIODRIVER=dummy

# Our own server, stopped by the process id it started with (never another script's).
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 10 number <&3
export DISPLAY=":$number"
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user + system, in clock ticks
cpu_percent() { # pid, seconds: the share of one core used over that time
  local before after
  before=$(ticks "$1"); sleep "$2"; after=$(ticks "$1")
  awk -v t="$((after - before))" -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

started=$(date +%s.%N)
(cd "$pictures" && exec "$build/orchard") & pid=$!
window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" | head -n 1)
until "$probe" match "$window" "$pictures/start.bmp" >/dev/null; do sleep 0.01; done
home=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", (b - a) * 1000 }')

menu=$(cpu_percent "$pid" 10)
xdotool mousemove --window "$window" 480 600
xdotool key --window "$window" p
sleep 1.5 # the first frame stays for a second
playing=$(cpu_percent "$pid" 4)
kill "$pid"

echo "start to home picture: ${home} ms"
echo "processor on the home screen: ${menu} % of one core"
echo "processor while playing: ${playing} % of one core"
