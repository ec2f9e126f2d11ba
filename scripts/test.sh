#!/usr/bin/env bash
# Builds everything and runs every test, warnings as errors:
#   bash scripts/test.sh         everything (about 4 minutes on fifteen cores, up to 10 on four):
#     - a normal build, its quick tests (units, whole games, pictures, the rooms' layout) and
#       its long ones: a million-frame soak on the scripted host and the real programs in X
#       servers of their own (Xvfb, xdotool), side by side;
#     - the picture, settings and replay fuzzers (clang's libFuzzer), a minute each, at the same
#       time;
#     - all the tests again under AddressSanitizer (with LeakSanitizer) and
#       UndefinedBehaviorSanitizer, the soak shortened to an hour and a half of play past midnight;
#     - the browser build (Emscripten; its minifiers from npm, into build-web/minifiers), the
#       site's size against its budget (tests/web/size_budget.py), and its page in headless
#       Chromium, and beside that in Firefox and WebKit (puppeteer-core from npm, into
#       tests/engines/node_modules);
#     - the Windows programs cross-built (mingw-w64, bash scripts/windows.sh), their ZIP and MSI,
#       and the suites that build for Windows under Wine, the golden visit among them (the
#       libraries built for Windows are kept in build-windows/deps: a first run builds them too,
#       some 35 s on 15 cores).
#   bash scripts/test.sh quick   the normal build and its quick tests only (about a minute)
# These run as stages, several at once; each stage's output goes to build-logs/STAGE.log. At
# the end a table gives each stage's time and result, with the end of a failed stage's log;
# the exit code is 0 only if every stage passed.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
case $mode in all | quick) ;; *) echo "usage: bash scripts/test.sh [quick]" >&2; exit 2 ;; esac
# npm comes with Debian's nodejs as a package of its own; a nodejs that brings its own npm (as
# some others do) conflicts with that package, and has npm already.
npm_package=$(command -v npm >/dev/null && echo "" || echo npm)
bash scripts/install-packages.sh build-essential cmake ninja-build pkg-config python3 \
  libsdl2-dev libpng-dev libgif-dev libcli11-dev libgtest-dev libbenchmark-dev \
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg \
  libx11-dev libxext-dev libxdamage-dev libxtst-dev libwayland-dev xvfb xdotool x11-utils openbox weston \
  pulseaudio pulseaudio-utils clang clang-format libclang-rt-dev \
  help2man man-db desktop-file-utils appstream file lintian emscripten node-acorn chromium \
  chromium-driver python3-selenium python3-pil firefox-esr webkit2gtk-driver nodejs $npm_package \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nasm \
  libz-mingw-w64-dev googletest wine wine64 wixl dpkg-dev netpbm ccache
jobs=$(nproc)
# The native and the Windows builds compile through ccache, whose cache (in the user's cache
# folder) every clone on the machine shares: a fresh clone, as CI's, compiles again only what it
# changed. Paths are taken from the clone's top, so that the clones' objects are the same; the
# debugging information of an object compiled first in another clone names that clone's files.
# Without a cache folder it may write (ccache would fail every compile), the builds go without.
ccache_folder=$(ccache -k cache_dir 2>/dev/null) || ccache_folder=""
if [ -n "$ccache_folder" ] && mkdir -p "$ccache_folder" 2>/dev/null && [ -w "$ccache_folder" ]; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD \
    CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
else
  echo "test.sh: ccache has no cache folder it may write (${ccache_folder:-none}): the builds compile without it"
fi
# Ninja keeps every core busy to a build's last step, where make waits at each library; a
# build folder made before keeps the generator it was made with.
export CMAKE_GENERATOR=Ninja
fuzz_seconds=${ORCHARD_FUZZ_SECONDS:-60}
long_pattern='Soak|_e2e$'
# The long tests mostly wait for the programs' real-time games: two to a core (more, and a game
# under the sanitizers can miss its moment).
long_jobs=$((jobs * 2))
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
scratch=$(mktemp -d) # the fuzzers' working corpora, and every test's temporary files:
# whatever a test leaves behind in TMPDIR, killed or failed, goes with this folder at the end.
mkdir "$scratch/temporary"
chmod 711 "$scratch" # a test run as another player reaches a folder of its own in there
export TMPDIR="$scratch/temporary"
began=$EPOCHREALTIME
stages=()

# Each stage's result is a line in $logs/STAGE.result: its name, "passed", "FAILED" or
# "not run" (what it needed failed), and its seconds.
summary() {
  local code=$? name result seconds
  trap - EXIT INT TERM
  # Whatever still runs (after an interrupt) is stopped: each track's process group, by the
  # process id this script holds.
  for pid in $(jobs -p); do kill -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
  echo
  for name in "${stages[@]}"; do
    [ -f "$logs/$name.result" ] || echo "$name|not run|-" >"$logs/$name.result"
    IFS='|' read -r _ result seconds <"$logs/$name.result"
    if [ "$result" = FAILED ]; then
      echo "==== $name failed; the end of $logs/$name.log (less the tests that passed):"
      grep -v -E '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed )' "$logs/$name.log" | tail -n 60
      code=1
    fi
  done
  echo
  printf '%-20s %8s  %s\n' stage seconds result
  for name in "${stages[@]}"; do
    IFS='|' read -r _ result seconds <"$logs/$name.result"
    printf '%-20s %8s  %s\n' "$name" "$seconds" "$result"
    [ "$result" = passed ] || code=1
  done
  printf '%-20s %8s  %s\n' total "$(seconds_since "$began")" "$([ "$code" = 0 ] && echo passed || echo FAILED)"
  exit "$code"
}
trap summary EXIT
trap 'exit 130' INT TERM

seconds_since() { # EPOCHREALTIME
  local now=${EPOCHREALTIME/./} then=${1/./}
  printf '%d.%d' $(((now - then) / 1000000)) $(((now - then) / 100000 % 10))
}
# Runs a stage (a function of this script or a command) in a shell of its own, so that the
# first failing command ends it, with its output in its log; false when it fails. A builder
# (niceness=15) yields the processor to the fuzzers, whose time is fixed, and to the tests.
stage() { # name, command...
  local name=$1 start=$EPOCHREALTIME result=passed; shift
  echo "$(date +%T) $name"
  nice -n "${niceness:-0}" bash -euo pipefail -c '"$@"' "$name" "$@" >"$logs/$name.log" 2>&1 &
  wait $! || result=FAILED
  echo "$name|$result|$(seconds_since "$start")" >"$logs/$name.result"
  echo "$(date +%T) $name: $result"
  [ "$result" = passed ]
}
# Names the stages in the order of the table; the ones never reached show "not run".
plan() { stages+=("$@"); }

# Built as Debian builds a package (dpkg-buildflags, all hardening on), with the tests: the
# package the tests make and check is the one a packager makes.
build_normal() {
  cmake -S . -B build -C data/package_build.cmake -DORCHARD_TESTS=ON -DORCHARD_WERROR=ON \
    -DORCHARD_BENCH=ON
  cmake --build build -j "$jobs"
}
quick_tests() { cd build && ctest --output-on-failure -j "$jobs" -E "$long_pattern"; }
long_tests() { cd build && ctest --output-on-failure -j "$long_jobs" -R "$long_pattern"; }
fuzz_build() {
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORCHARD_FUZZ=ON -DORCHARD_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-fuzz -j "$jobs" --target picture_fuzzer settings_fuzzer replay_fuzzer
}
# A failing input is left as build-fuzz/<fuzzer>-crash-*: keep it in the fuzzer's regressions
# folder under tests/fuzz/.
fuzz() { # fuzzer, regressions folder, options...
  local fuzzer=$1 kept=$2 corpus="$scratch/$1"; shift 2
  mkdir "$corpus"
  find "$kept" -type f ! -name README.md -exec cp {} "$corpus" \;
  "build-fuzz/tests/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$fuzzer-" "$@" "$corpus" 2>&1 | tee "$corpus.out"
  echo "$fuzzer: no failing input in ${fuzz_seconds} s," \
    "$(sed -n 's/^stat::number_of_executed_units: *//p' "$corpus.out") inputs tried"
}
# The sanitizers' reports name files and lines, which the line tables alone give (-g1): the
# fuller debugging information cost some 13 of the build's 190 processor-seconds.
sanitizer_build() {
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DORCHARD_SANITIZE=ON -DORCHARD_WERROR=ON
  cmake --build build-sanitize -j "$jobs"
}
# The quick tests one to a core, then the long ones two to a core: beside the quick ones' work
# a game under the sanitizers can miss its moment.
sanitizer_tests() {
  local failed=0
  cd build-sanitize
  ctest --output-on-failure -j "$jobs" -E "$long_pattern" || failed=1
  ctest --output-on-failure -j "$long_jobs" -R "$long_pattern" || failed=1
  return $failed
}
# Emscripten's compiler is not one ccache knows.
web_build() {
  env -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER ORCHARD_WERROR=ON \
    bash scripts/web.sh --build
}
windows_test() { bash scripts/windows.sh --test; }
# The site's size budget: each file, the module with its script, and the whole site, in bytes.
site_size() { /usr/bin/python3 tests/web/size_budget.py build-web/site; }
# The browser's test files side by side: each has a browser, a profile and a server port of its
# own; the longest, looks_test, runs as two halves (FILE:K/N, its tests shared out by
# ORCHARD_WEB_PART). Their outputs follow one another in the stage's log, each run's whole.
# The videos' test holds the page's video to the headless program's, from the normal build: it
# waits for that build's stage to end.
browser_test() {
  local failed=0 run pids=() runs=(web_test play_test gamepad_test replay_test looks_test:1/2 looks_test:2/2
    offline_test after_game_test storage_test games_list_test starting_test video_test)
  for run in "${runs[@]}"; do
    local part=""
    [[ $run == *:* ]] && part=${run#*:}
    (
      if [ "$run" = video_test ]; then
        for _ in $(seq 1800); do [ -f "$logs/build.result" ] && break; sleep 1; done
      fi
      ORCHARD_WEB_PART=$part exec /usr/bin/python3 "tests/web/${run%%:*}.py" build-web/site
    ) >"$scratch/browser-${run//[:\/]/-}.out" 2>&1 &
    pids+=($!)
  done
  for i in "${!runs[@]}"; do
    wait "${pids[i]}" || failed=1
    cat "$scratch/browser-${runs[i]//[:\/]/-}.out"
  done
  # The speaker's worklet as the build made it, run under node and listened to.
  ORCHARD_SITE=build-web/site node --test tests/web/speaker_worklet_test.js || failed=1
  return $failed
}

# The page in the other engines, both at once: Firefox through puppeteer-core (npm ci installs
# the locked version, which fetches no browser of its own), WebKit in an X server the test starts.
engines_test() {
  # The system's certificates where it has them: a network reached through a proxy of its own
  # (as many a company's) signs with one of those, and npm knows only its own otherwise.
  local certificates=()
  [ -f /etc/ssl/certs/ca-certificates.crt ] && certificates=(--cafile=/etc/ssl/certs/ca-certificates.crt)
  (cd tests/engines && npm ci --no-audit --no-fund --loglevel=error "${certificates[@]}")
  node tests/engines/engines_test.js build-web/site
}

export jobs long_jobs fuzz_seconds long_pattern scratch logs
export -f build_normal quick_tests long_tests fuzz_build fuzz sanitizer_build sanitizer_tests \
  web_build site_size browser_test engines_test windows_test

if [ "$mode" = quick ]; then
  plan build quick-tests
  stage build build_normal && stage quick-tests quick_tests
  exit 0 # the table and the verdict come from summary
fi

plan build quick-tests long-tests fuzz-build picture-fuzzer settings-fuzzer replay-fuzzer \
  sanitizer-build sanitizer-tests web-build site-size browser-test engines-test windows
# Five tracks at once, each in a process group of its own (set -m), which an interrupt stops.
set -m
(
  niceness=15 stage fuzz-build fuzz_build || exit 0
  stage picture-fuzzer fuzz picture_fuzzer tests/fuzz/regressions -len_control=0 -max_len=70000 &
  stage settings-fuzzer fuzz settings_fuzzer tests/fuzz/settings_regressions -max_len=4096 &
  stage replay-fuzzer fuzz replay_fuzzer tests/fuzz/replay_regressions -max_len=4096 &
  wait
) &
(
  niceness=15 stage build build_normal || exit 0
  stage quick-tests quick_tests & # the quick and the long tests at the same time
  stage long-tests long_tests &
  wait
) &
(niceness=15 stage sanitizer-build sanitizer_build && stage sanitizer-tests sanitizer_tests) &
(
  niceness=15 stage web-build web_build || exit 0
  stage site-size site_size &
  stage browser-test browser_test & # Chromium's tests and the other engines' side by side
  stage engines-test engines_test &
  wait
) &
# After the browser's build, which makes sure apt serves source packages (the Windows libraries
# are built from them too), and never beside another apt-get; at once where apt serves them
# already, for then the browser's build runs none.
(
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' ||
    while [ ! -f "$logs/web-build.result" ]; do sleep 1; done
  niceness=15 stage windows windows_test
) &
wait
