#!/usr/bin/env bash
# orchard-headless --video as a player runs it, refused as it should be: a bad replay file is
# named in the check's own line, exit code 2; a game that is not the kept one (its pictures
# missing) is the check's verdict, exit code 1, with no video; a video that cannot be written (a folder that takes
# no files, a full disk) is named in one line, exit code 1, and leaves nothing behind, a video
# already there among it; a clip asked longer than the game is the whole game.
#   headless_video_test.sh ORCHARD_HEADLESS PICTURES_DIR REPLAY
# As root a folder's mode does not stop a write: the folder that takes no files is then a
# read-only file system of its own, and the full disk a small one (tmpfs). Where a file system
# cannot be mounted, the full disk is a file size limit (ulimit -f) in its place: the write fails
# with "file too large" where a disk would say it is full, by the same path through the program.
set -euo pipefail
headless=$1 pictures=$2 replay=$3
scratch=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0 passed=0
check() { # description, command...
  if "${@:2}"; then passed=$((passed + 1)); echo "ok: $1"; else failures=$((failures + 1)); echo "FAILED: $1"; fi
}
run() { # arguments...: in the pictures' folder; sets $out, $err and $code
  code=0
  out=$(cd "$pictures" && "$headless" "$@" 2>"$scratch/err") || code=$?
  err=$(cat "$scratch/err")
}
# The folder holds nothing but what is named (no video, no temporary file beside it).
holds_only() { # folder, names...
  local listed expected
  [ -d "$1" ] || { [ $# = 1 ]; return; } # a folder not there holds nothing
  listed=$(ls -A "$1" | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "${@:2}" | sed '/^$/d' | sort | tr '\n' ' ')
  [ "$listed" = "$expected" ] || { echo "  $1 holds: $listed"; return 1; }
}
mount_tmpfs() { # folder, options: false where this system cannot
  mkdir -p "$1"
  [ "$(id -u)" = 0 ] && mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null && mounts+=("$1")
}

mkdir "$scratch/out"
run --replay "$replay" --video "$scratch/out/game.mp4"
check "a kept game renders: exit code 0" test "$code" = 0
check "in one line: the file, its length and the count" \
  grep -Eq "^$scratch/out/game.mp4: [0-9]+\.[0-9]{2} seconds, count [0-9]{4}$" <<<"$out"
check "an MP4 (H.264 and AAC)" test "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 \
  "$scratch/out/game.mp4" | tr '\n' ' ')" = "h264 aac "
check "and nothing else beside it" holds_only "$scratch/out" game.mp4
whole=$(sed 's/.*: \([0-9.]*\) seconds.*/\1/' <<<"$out")
run --replay "$replay" --video "$scratch/out/longer.mp4" --video-last 3600
check "a clip longer than the game: exit code 0" test "$code" = 0
check "and it is the whole game" grep -q ": $whole seconds, " <<<"$out"
run --replay "$replay" --video "$scratch/out/clip.mp4" --video-last 2.5
check "a clip of the last 2.5 seconds is 2.5 seconds long" grep -q ": 2.50 seconds, " <<<"$out"

# A bad replay: the check's own line and exit code; no video.
printf 'garbage' >"$scratch/garbage"
cp "$replay" "$scratch/damaged"
printf '\x55' | dd of="$scratch/damaged" bs=1 seek=20 conv=notrunc status=none
: >"$scratch/empty"
for name in garbage damaged empty missing; do
  mkdir "$scratch/$name.out"
  run --replay "$scratch/$name"
  said=$err
  run --replay "$scratch/$name" --video "$scratch/$name.out/game.mp4"
  check "$name replay: exit code 2" test "$code" = 2
  check "$name replay: the check's own line" test "$err" = "$said"
  check "$name replay: no video" holds_only "$scratch/$name.out"
done

# A game whose screens cannot be the kept one's (its pictures missing): the check's verdict,
# exit code 1, and no video of another game.
mkdir "$scratch/no-pictures"
code=0
out=$(cd "$scratch/no-pictures" && "$headless" --replay "$replay" --video "$scratch/no-pictures/game.mp4" \
  2>"$scratch/err") || code=$?
check "without its pictures: exit code 1" test "$code" = 1
check "and the check's line says where it went wrong" grep -q 'it went wrong at frame [0-9]' <<<"$out"
check "and no video" holds_only "$scratch/no-pictures"

# Options that make no sense: exit code 2, no video.
for options in "--video-last 0" "--video-last -5" "--video-last soon"; do
  run --replay "$replay" --video "$scratch/out/bad.mp4" $options
  check "$options: exit code 2" test "$code" = 2
done
code=0
(cd "$pictures" && "$headless" --video "$scratch/out/bad.mp4" 2>/dev/null) || code=$?
check "--video without --replay: exit code 2" test "$code" = 2
check "no video from any of them" holds_only "$scratch/out" game.mp4 longer.mp4 clip.mp4

# Where the video cannot be written: one line, exit code 1, nothing left.
expect_refused() { # description, folder, words the line ends in, names the folder holds after
  local description=$1 folder=$2 words=$3
  check "$description: exit code 1" test "$code" = 1
  check "$description: one line naming the file and why" \
    test "$err" = "$headless: cannot write $folder/game.mp4: $words"
  check "$description: nothing left of it" holds_only "$folder" "${@:4}"
}
run --replay "$replay" --video "$scratch/nowhere/game.mp4"
expect_refused "a folder that is not there" "$scratch/nowhere" "no such file or folder"
if mount_tmpfs "$scratch/read-only" ro,size=1m; then
  words="the disk is read-only"
else
  mkdir -p "$scratch/read-only" && chmod 555 "$scratch/read-only"
  words="permission denied"
fi
run --replay "$replay" --video "$scratch/read-only/game.mp4"
expect_refused "a folder that takes no files" "$scratch/read-only" "$words"

if mount_tmpfs "$scratch/full" size=64k; then
  cp "$scratch/out/clip.mp4" "$scratch/full/game.mp4" 2>/dev/null || : >"$scratch/full/game.mp4"
  before=$(md5sum <"$scratch/full/game.mp4")
  run --replay "$replay" --video "$scratch/full/game.mp4"
  expect_refused "a full disk" "$scratch/full" "the disk is full" game.mp4
else
  echo "note: no tmpfs can be mounted here: a file size limit stands for the full disk"
  mkdir "$scratch/full"
  cp "$scratch/out/clip.mp4" "$scratch/full/game.mp4"
  before=$(md5sum <"$scratch/full/game.mp4")
  code=0
  out=$(cd "$pictures" && trap '' XFSZ && ulimit -f 64 &&
    "$headless" --replay "$replay" --video "$scratch/full/game.mp4" 2>"$scratch/err") || code=$?
  err=$(cat "$scratch/err")
  expect_refused "a file size limit" "$scratch/full" "file too large" game.mp4
fi
check "the video that was there is as it was" test "$(md5sum <"$scratch/full/game.mp4")" = "$before"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
