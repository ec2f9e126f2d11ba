#!/usr/bin/env bash
# Builds Orchard and starts it in the folder that holds its five pictures.
#   bash scripts/play.sh                 orchard: command letters in either case
#   bash scripts/play.sh orchard-lower   lowercase letters only
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-orchard}
case "$program" in orchard | orchard-lower) ;; *) echo "usage: $0 [orchard|orchard-lower]" >&2; exit 2 ;; esac
bash scripts/install-packages.sh build-essential cmake pkg-config python3 libsdl2-dev libpng-dev libgif-dev
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target orchard orchard-lower pictures
cd build-release/pictures
exec "../$program"
