#!/usr/bin/env bash
# Builds everything and runs every test, warnings as errors:
#   1. a normal build and its quick tests: units, whole games, pictures, the rooms' layout;
#   2. the picture fuzzer (clang's libFuzzer) for a bounded time;
#   3. the long tests of the normal build: a day-long soak on the scripted host and the real
#      programs in an X server (Xvfb, xdotool);
#   4. all of it again under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer;
#   5. the browser build (Emscripten) and its page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build-essential cmake pkg-config python3 libsdl2-dev libpng-dev \
  libgif-dev libcli11-dev libinih-dev libgtest-dev libbenchmark-dev libx11-dev xvfb xdotool \
  x11-utils clang libclang-rt-dev help2man man-db desktop-file-utils appstream emscripten \
  node-acorn chromium chromium-driver python3-selenium
jobs=$(nproc)
fuzz_seconds=${ORCHARD_FUZZ_SECONDS:-60}
long_tests='Soak|_e2e$'

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORCHARD_WERROR=ON -DORCHARD_BENCH=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" -E "$long_tests")

# A failing input is left as build-fuzz/<fuzzer>-crash-*: keep it in the fuzzer's regressions
# folder under tests/fuzz/.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORCHARD_FUZZ=ON -DORCHARD_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j "$jobs"
fuzz() { # fuzzer, regressions folder, options...
  local fuzzer=$1 kept=$2 corpus; shift 2
  corpus=$(mktemp -d)
  find "$kept" -type f ! -name README.md -exec cp {} "$corpus" \;
  "build-fuzz/tests/fuzz/$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$fuzzer-" "$@" "$corpus" 2>&1 | tail -n 12
  rm -rf "$corpus"
  echo "$fuzzer: no failing input in ${fuzz_seconds} s"
}
fuzz picture_fuzzer tests/fuzz/regressions -len_control=0 -max_len=70000
fuzz settings_fuzzer tests/fuzz/settings_regressions -max_len=4096

(cd build && ctest --output-on-failure -j "$jobs" -R "$long_tests")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORCHARD_SANITIZE=ON -DORCHARD_WERROR=ON
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")

ORCHARD_WERROR=ON bash scripts/web.sh --build
/usr/bin/python3 tests/web/web_test.py build-web/site
