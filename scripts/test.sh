#!/usr/bin/env bash
# Builds everything and runs every test: a normal build (with the end-to-end test in a real X
# server), then the same under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh build-essential cmake pkg-config libsdl2-dev libpng-dev libgif-dev \
  libgtest-dev libbenchmark-dev libx11-dev xvfb xdotool
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORCHARD_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
