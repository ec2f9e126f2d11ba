#!/usr/bin/env bash
# Builds Orchard and starts it; it finds the five pictures the build drew.
#   bash scripts/play.sh                        orchard: command letters in either case
#   bash scripts/play.sh orchard-lower          lowercase letters only
#   bash scripts/play.sh orchard --fullscreen   options go after the program
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-orchard}
case "$program" in orchard | orchard-lower) ;; *) echo "usage: $0 [orchard|orchard-lower] [OPTIONS]" >&2; exit 2 ;; esac
shift || true
bash scripts/install-packages.sh build-essential cmake pkg-config python3 libsdl2-dev libpng-dev \
  libgif-dev libcli11-dev libwayland-dev
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target orchard orchard-lower pictures
exec "build-release/$program" "$@"
