#!/usr/bin/env bash
# Measures orchard on a native Wayland display (SDL's Wayland driver, no X for the game): weston
# on an X server of its own (Xvfb), drawing its output into an X window. The processor on the
# home screen and while playing, full screen in weston's 1000x800 output, and the memory.
#   bash bench/measure_wayland.sh [BUILD_DIR]     (default: build)
set -euo pipefail
# shellcheck source=bench/measure_common.sh
. "$(dirname "$0")/measure_common.sh"
scratch=$(mktemp -d)
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_x_server
weston --backend=x11-backend.so --socket=measure --width=1000 --height=800 --idle-time=0 \
  >"$scratch/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
until [ -S "$XDG_RUNTIME_DIR/measure" ] && xdotool search --classname weston-1 >/dev/null; do sleep 0.1; done
output=$(xdotool search --classname weston-1 | tail -n 1)
xdotool windowfocus "$output" mousemove --window "$output" 500 600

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
