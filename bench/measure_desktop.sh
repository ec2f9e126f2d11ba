#!/usr/bin/env bash
# Measures orchard on the desktop host in a real X server (Xvfb): the time from start to the
# home picture on the screen (and of it, the process and its libraries), the processor it uses
# on a menu, while playing and paused, how often it wakes while paused, its memory, and the
# processor on a menu with a game controller.
#   bash bench/measure_desktop.sh [BUILD_DIR]     (default: build)
set -euo pipefail
# shellcheck source=bench/measure_common.sh
. "$(dirname "$0")/measure_common.sh"
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
start_x_server
# A session bus, as every desktop session has: without one, the D-Bus library SDL uses tries to
# start one for each program (a few ms of the start that no player meets).
bus_pid=""
if command -v dbus-daemon >/dev/null; then
  read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 \
    --print-pid=1 | paste -sd ' ')
  export DBUS_SESSION_BUS_ADDRESS
fi
trap 'kill "$xvfb_pid" $bus_pid 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT

switches() { # pid: context switches of all its threads so far (each a wake-up)
  cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'
}

middle_and_range() { # numbers: the middle one, then "from LOWEST to HIGHEST"
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%s (middle of %d, from %s to %s)", v[int((NR + 1) / 2)], NR, v[1], v[NR] }'
}
runs=11
# The start as the probe sees it: it starts the program and times it to the first window
# showing the home picture. The window is watched from when it is made and looked at only each
# time the X server says it was drawn to, so that looking never holds up the server the program
# waits on. A look takes a little time, said with the figure, most of it waiting on the X
# server, which tells of the drawing while it still takes the picture in. A first start, not
# counted, reads the program and its libraries from the disk.
(cd "$pictures" && "$probe" shown-after start.bmp "$build/orchard" >/dev/null)
starts=() looks=()
for _ in $(seq "$runs"); do
  read -r shown look < <(cd "$pictures" && "$probe" shown-after start.bmp "$build/orchard")
  starts+=("$shown") looks+=("$look")
done
load=$(cut -d ' ' -f 1 /proc/loadavg)
# Of that, what no program of ours can shorten: starting a process and loading its libraries
# (orchard --version does nothing else), and the probe's own start and wait of a process.
versions=() spawns=()
for _ in $(seq "$runs"); do
  versions+=("$("$probe" ended-after "$build/orchard" --version | tail -n 1)")
  spawns+=("$("$probe" ended-after true)")
done

(cd "$pictures" && exec "$build/orchard") & pid=$!
window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" | head -n 1)
until "$probe" match "$window" "$pictures/start.bmp" >/dev/null; do sleep 0.05; done
sleep 1
menu=$(cpu_percent "$pid" 20)
memory=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
xdotool mousemove --window "$window" 480 600
xdotool key --window "$window" p
sleep 1.5 # the first frame stays for a second
playing=$(cpu_percent "$pid" 4)
xdotool key --window "$window" Pause
sleep 0.5
before=$(switches "$pid")
paused=$(cpu_percent "$pid" 10)
wakeups=$(( $(switches "$pid") - before ))
kill "$pid"

# With a game controller plugged in (SDL's virtual pad), on the home screen.
mkfifo "$XDG_CONFIG_HOME/pad"
(cd "$pictures" && exec "$build/tests/virtual_pad_orchard" <"$XDG_CONFIG_HOME/pad") & pid=$!
exec 4>"$XDG_CONFIG_HOME/pad"
window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" | head -n 1)
until "$probe" match "$window" "$pictures/start.bmp" >/dev/null; do sleep 0.05; done
echo attach >&4
sleep 1
before=$(switches "$pid")
with_pad=$(cpu_percent "$pid" 10)
pad_wakeups=$(( $(switches "$pid") - before ))
kill "$pid"; wait "$pid" 2>/dev/null || true
exec 4>&-

# Other work on the machine stretches every figure of the start; its load says how much there was.
echo "load average as the start was measured: ${load}"
echo "start to home picture: $(middle_and_range "${starts[@]}") ms;" \
  "the probe's last look took $(middle_and_range "${looks[@]}") ms"
echo "of that, orchard --version (the process and its libraries): $(middle_and_range "${versions[@]}") ms;" \
  "the probe starting and reaping a process (true): $(middle_and_range "${spawns[@]}") ms"
echo "processor on the home screen: ${menu} % of one core"
echo "processor while playing: ${playing} % of one core"
echo "processor while paused: ${paused} % of one core, ${wakeups} wake-ups in 10 s"
echo "memory (resident): ${memory} MB"
echo "processor on the home screen with a game controller: ${with_pad} % of one core, ${pad_wakeups} wake-ups in 10 s"
