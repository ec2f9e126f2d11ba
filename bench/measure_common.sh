# What the desktop's measures share (sourced by measure_desktop.sh and measure_wayland.sh): the
# build's folder and its screen probe, an X server of the measure's own, and the processor a
# process uses.
#   BUILD_DIR (default: build) is the measure's first argument.
build=$(cd "${1:-build}" && pwd)
probe="$build/tests/screen_probe"
pictures="$build/pictures"
[ -x "$probe" ] || { echo "build the tests first: $probe is missing"; exit 1; }
export SDL_AUDIODRIVER=dummy

# Our own server, stopped by the process id it started with (never another script's). It does
# not start afresh each time its last client leaves: a desktop's server never does (its window
# manager stays), and a server just started afresh costs the next program a few ms more.
start_x_server() { # sets DISPLAY and xvfb_pid
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
  xvfb_pid=$!
  read -r -t 10 number <&3
  export DISPLAY=":$number"
}

on_cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { print n }'; } # ns, all threads
cpu_percent() { # pid, seconds: the share of one core used over that time
  local before after
  before=$(on_cpu "$1"); sleep "$2"; after=$(on_cpu "$1")
  awk -v t="$((after - before))" -v s="$2" 'BEGIN { printf "%.3f", 100 * t / 1e9 / s }'
}
