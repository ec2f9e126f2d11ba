#!/usr/bin/env bash
# A ten-minute game rendered to a video by orchard-headless on one core: how much faster than
# real time, and how large the video is per minute of play.
#   bash bench/measure_video.sh [BUILD_DIR] [CATCHES]
# The game is the steered hand's (record_steered_game: 387 catches are about ten minutes); the
# render runs pinned to one processor (taskset), three times, and the fastest counts. The
# Windows build's program is measured under Wine with
#   ORCHARD_HEADLESS="bash $PWD/scripts/wine_run.sh $PWD/build-windows/orchard-headless.exe" \
#     bash bench/measure_video.sh build
# (its pictures are the same; Wine's own start, some 0.5 s, is in its time).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
catches=${2:-387}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/record_steered_game" "$build/pictures" "$scratch/game.orchard-replay" "$catches" >/dev/null
headless=${ORCHARD_HEADLESS:-$build/orchard-headless}
core=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//') # the first processor this shell may use
best=""
for run in 1 2 3; do
  start=$EPOCHREALTIME
  line=$(cd "$build/pictures" && taskset -c "$core" $headless \
    --replay "$scratch/game.orchard-replay" --video "$scratch/game.mp4")
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
  if [ -z "$best" ] || awk -v s="$seconds" -v b="$best" 'BEGIN { exit !(s < b) }'; then best=$seconds; fi
done
length=$(sed 's/.*: \([0-9.]*\) seconds.*/\1/' <<<"$line")
bytes=$(stat -c %s "$scratch/game.mp4")
rates=$(ffprobe -v error -show_entries stream=codec_name,bit_rate -of csv=p=0 "$scratch/game.mp4" | tr '\n' ' ')
echo "$line"
awk -v l="$length" -v s="$best" -v b="$bytes" -v r="$rates" 'BEGIN {
  printf "video of %.1f minutes rendered in %.2f s on one core: %.1f times real time\n", l / 60, s, l / s
  printf "%.2f MB, %.2f MB per minute (%s bits per second)\n", b / 1e6, b / 1e6 / (l / 60), r
}'
