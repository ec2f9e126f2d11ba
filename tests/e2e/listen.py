#!/usr/bin/env python3
"""Listens to what the sound device played: what SDL's disk audio driver plays into a named pipe,
or what a sound server's monitor recorded (32-bit float samples, one channel):
  listen.py record PIPE FOLDER
keeps each opening of the sound device in a file of its own: FOLDER/playing.raw while the
device is open, FOLDER/heard.N.raw (N from 1) once it has closed; runs until it is stopped.
  listen.py hear RATE FILE...
prints one line for each tone heard, "tone MILLISECONDS HERTZ RISE FALL DROPS", and one for each
file, "tail MILLISECONDS", the silence after its last tone (the whole file when nothing sounds in
it). A tone is a run of sound with no silence of 20 ms or more inside it. RISE and FALL are the
milliseconds its loudness takes to reach nine tenths of its peak from its first sample, and to
fall from there to its end: a tone that starts or stops at full loudness clicks. DROPS is how
many times it falls silent inside (half a millisecond or more), which clicks too."""
import array
import os
import sys

GAP_MS = 20


def tones(samples, rate):
    """The (first, end) sample of each run of sound."""
    gap = rate * GAP_MS // 1000
    runs = []
    for i, value in enumerate(samples):
        if value == 0.0:
            continue
        if runs and i - runs[-1][1] < gap:
            runs[-1][1] = i + 1
        else:
            runs.append([i, i + 1])
    return runs


def hertz(samples, rate):
    """Whole periods between the first and the last rising zero crossing."""
    rising = [i for i in range(1, len(samples)) if samples[i - 1] < 0.0 <= samples[i]]
    if len(rising) < 2:
        return 0.0
    return (len(rising) - 1) * rate / (rising[-1] - rising[0])


def envelope(samples, rate):
    """The milliseconds to nine tenths of the peak, from it to the end, and the silences inside."""
    peak = max(abs(v) for v in samples)
    loud = [i for i, v in enumerate(samples) if abs(v) >= 0.9 * peak]
    rise = loud[0] * 1000 / rate
    fall = (len(samples) - 1 - loud[-1]) * 1000 / rate
    drops, quiet = 0, 0
    for v in samples:
        quiet = quiet + 1 if v == 0.0 else 0
        drops += quiet == rate // 2000
    return rise, fall, drops


def record(pipe, folder):
    openings = 0
    while True:
        playing = os.path.join(folder, "playing.raw")
        with open(pipe, "rb") as sound, open(playing, "wb") as kept:  # waits for the device
            while block := sound.read(4096):
                kept.write(block)
                kept.flush()
        openings += 1
        os.rename(playing, os.path.join(folder, f"heard.{openings}.raw"))


def hear(rate, names):
    for name in names:
        samples = array.array("f")
        with open(name, "rb") as file:
            samples.frombytes(file.read())
        runs = tones(samples, rate)
        for first, end in runs:
            tone = samples[first:end]
            rise, fall, drops = envelope(tone, rate)
            print(f"tone {(end - first) * 1000 / rate:.1f} {hertz(tone, rate):.1f}"
                  f" {rise:.1f} {fall:.1f} {drops}")
        last = runs[-1][1] if runs else 0
        print(f"tail {(len(samples) - last) * 1000 / rate:.1f}")


if sys.argv[1] == "record":
    record(sys.argv[2], sys.argv[3])
else:
    hear(int(sys.argv[2]), sys.argv[3:])
