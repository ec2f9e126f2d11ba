#!/usr/bin/env bash
# Measures orchard on a native Wayland display (SDL's Wayland driver, no X for the game): weston
# on an X server of its own (Xvfb), drawing its output into an X window. The processor on the
# home screen and while playing, full screen in weston's 1000x800 output, and the memory.
#   bash bench/measure_wayland.sh [BUILD_DIR]     (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
probe="$build/tests/screen_probe"
pictures="$build/pictures"
[ -x "$probe" ] || { echo "build the tests first: $probe is missing"; exit 1; }
export SDL_AUDIODRIVER=dummy
scratch=$(mktemp -d)
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
xvfb_pid=$!
read -r -t 10 number <&3
export DISPLAY=":$number"
weston --backend=x11-backend.so --socket=measure --width=1000 --height=800 --idle-time=0 \
  >"$scratch/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
until [ -S "$XDG_RUNTIME_DIR/measure" ] && xdotool search --classname weston-1 >/dev/null; do sleep 0.1; done
output=$(xdotool search --classname weston-1 | tail -n 1)
xdotool windowfocus "$output" mousemove --window "$output" 500 600

on_cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { print n }'; } # ns, all threads
cpu_percent() { # pid, seconds: the share of one core used over that time
  local before after
  before=$(on_cpu "$1"); sleep "$2"; after=$(on_cpu "$1")
  awk -v t="$((after - before))" -v s="$2" 'BEGIN { printf "%.3f", 100 * t / 1e9 / s }'
}

(cd "$pictures" && exec env -u DISPLAY WAYLAND_DISPLAY=measure SDL_VIDEODRIVER=wayland \
  "$build/orchard" --fullscreen 2>/dev/null) & pid=$!
until "$probe" match "$output" "$pictures/start.bmp" >/dev/null 2>&1; do sleep 0.05; done
sleep 1
menu=$(cpu_percent "$pid" 10)
xdotool key p
sleep 1.5 # the first frame stays for a second
"$probe" match "$output" "$pictures/wallgm.bmp" >/dev/null || echo "(the game did not start)"
playing=$(cpu_percent "$pid" 8)
memory=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
own=$(awk '/^RssAnon/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
shared=$(awk '/^RssShmem/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null || true

echo "processor on the home screen: ${menu} % of one core"
echo "processor while playing: ${playing} % of one core"
echo "memory (resident): ${memory} MB; of it the process's own ${own} MB, pixels shared with the compositor ${shared} MB; the rest the libraries' code"
