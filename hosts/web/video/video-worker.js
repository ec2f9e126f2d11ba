// A kept game made into a video, in a worker of its own, so that the page plays on meanwhile:
// the video module (orchard-video.js, the headless program built for the browser) plays the game
// and hands over each frame and the sound, which the browser's encoders (WebCodecs) take at
// their own pace and the MP4 muxer (mp4-muxer, bundled before this script) writes into a file.
// The page (video.js) sends the replay file's bytes and the pictures' names; the worker answers
// with its progress, then the file, or the words that say why there is none.
"use strict";
importScripts("orchard-video.js");

const WIDTH = 960, HEIGHT = 720, FRAMES_PER_SECOND = 30, SAMPLE_RATE = 48000;
const FRAMES_BETWEEN_KEYFRAMES = 5 * FRAMES_PER_SECOND; // as the headless program's
// The encoders' queues are kept this short: the module makes frames far faster than they are
// encoded, and each waiting frame holds its 2.7 MB.
const MOST_WAITING_FRAMES = 8;
const SOUND_BLOCK = SAMPLE_RATE / 10; // samples an encoder is handed at once
const MOMENTS_A_STEP = 16;

// The encoders in the order taken: H.264 where the browser encodes it, else VP9; AAC, else
// Opus. Each with what the muxer calls it. The pictures are flat colours, still for most of a
// frame: a low rate is enough to keep them sharp.
const PICTURES = [
  { codec: "avc1.640028", muxer: "avc", avc: { format: "avc" } },
  { codec: "avc1.4d0028", muxer: "avc", avc: { format: "avc" } },
  { codec: "avc1.42e028", muxer: "avc", avc: { format: "avc" } },
  { codec: "vp09.00.31.08", muxer: "vp9" },
];
const SOUNDS = [{ codec: "mp4a.40.2", muxer: "aac" }, { codec: "opus", muxer: "opus" }];
const PICTURE_BITS_PER_SECOND = 250000, SOUND_BITS_PER_SECOND = 48000;

class Refused extends Error {}

async function firstSupported(Encoder, choices, settings) {
  for (const choice of choices) {
    const config = Object.assign({ codec: choice.codec }, settings, choice.avc ? { avc: choice.avc } : {});
    try {
      if ((await Encoder.isConfigSupported(config)).supported) return { config, muxer: choice.muxer };
    } catch (error) { /* a codec this browser does not know */ }
  }
  return null;
}

// The screens' pictures, fetched from the site (the service worker's copies once it has them),
// into the module's folder, where the program opens them.
async function writePictures(module, names) {
  await Promise.all(names.map((name) => fetch(new URL("../" + name, self.location.href))
    .then((response) => {
      if (!response.ok) throw new Error("the picture " + name + " could not be had");
      return response.arrayBuffer();
    })
    .then((bytes) => module.FS.writeFile(name, new Uint8Array(bytes)))));
}

async function make(replay, pictures, progress) {
  if (typeof VideoEncoder !== "function" || typeof AudioEncoder !== "function")
    throw new Refused("no video encoder");
  const picture = await firstSupported(VideoEncoder, PICTURES, {
    width: WIDTH, height: HEIGHT, framerate: FRAMES_PER_SECOND, bitrate: PICTURE_BITS_PER_SECOND });
  const sound = await firstSupported(AudioEncoder, SOUNDS, {
    sampleRate: SAMPLE_RATE, numberOfChannels: 1, bitrate: SOUND_BITS_PER_SECOND });
  if (!picture || !sound) throw new Refused(picture ? "no sound encoder" : "no H.264 or VP9 encoder");

  const target = new Mp4Muxer.ArrayBufferTarget();
  const muxer = new Mp4Muxer.Muxer({
    target, fastStart: "in-memory", firstTimestampBehavior: "offset",
    video: { codec: picture.muxer, width: WIDTH, height: HEIGHT, frameRate: FRAMES_PER_SECOND },
    audio: { codec: sound.muxer, numberOfChannels: 1, sampleRate: SAMPLE_RATE },
  });
  // Room in the encoders' queues: either one has taken a frame (or failed, or a while passed).
  let roomMade = null;
  const makeRoom = () => { if (roomMade) roomMade(); };
  let failure = null;
  const failed = (error) => {
    failure = failure || error;
    makeRoom();
  };
  const pictureEncoder = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, meta), error: failed });
  pictureEncoder.configure(picture.config);
  const soundEncoder = new AudioEncoder({
    output: (chunk, meta) => muxer.addAudioChunk(chunk, meta), error: failed });
  soundEncoder.configure(sound.config);

  // Frame n stands for the moment n frames after the video's start; the sound goes in blocks.
  let frames = 0, last = null, samples = 0, finished = false;
  const moment = (frame) => Math.round(frame * 1e6 / FRAMES_PER_SECOND);
  function encode(frame) {
    pictureEncoder.encode(frame, { keyFrame: frames % FRAMES_BETWEEN_KEYFRAMES === 0 });
    ++frames;
  }
  const block = new Float32Array(SOUND_BLOCK);
  let blockFilled = 0;
  function soundOut() {
    if (!blockFilled) return;
    const data = new AudioData({ format: "f32", sampleRate: SAMPLE_RATE, numberOfChannels: 1,
      numberOfFrames: blockFilled, timestamp: Math.round(samples * 1e6 / SAMPLE_RATE),
      data: block.slice(0, blockFilled) });
    soundEncoder.encode(data);
    data.close();
    samples += blockFilled;
    blockFilled = 0;
  }
  const sink = {
    picture(rgba) {
      if (last) last.close();
      last = new VideoFrame(rgba, { format: "RGBX", codedWidth: WIDTH, codedHeight: HEIGHT,
        timestamp: moment(frames), duration: moment(frames + 1) - moment(frames) });
      encode(last);
    },
    repeat() {
      const again = new VideoFrame(last, { timestamp: moment(frames),
        duration: moment(frames + 1) - moment(frames) });
      encode(again);
      again.close();
    },
    sound(given) {
      for (let at = 0; at < given.length;) {
        const taken = Math.min(given.length - at, SOUND_BLOCK - blockFilled);
        block.set(given.subarray(at, at + taken), blockFilled);
        blockFilled += taken;
        at += taken;
        if (blockFilled === SOUND_BLOCK) soundOut();
      }
    },
    close() {
      soundOut();
      finished = true;
      return 1;
    },
  };

  const module = await OrchardVideo({ sink });
  await writePictures(module, pictures);
  const bytes = new Uint8Array(replay);
  const at = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, at);
  const started = module._video_start(at, bytes.length);
  module._free(at);
  if (started !== 0) throw new Error(module.UTF8ToString(module._video_words()));
  const length = module._video_length_frames();
  pictureEncoder.addEventListener("dequeue", makeRoom);
  soundEncoder.addEventListener("dequeue", makeRoom);
  const full = () => pictureEncoder.encodeQueueSize > MOST_WAITING_FRAMES ||
    soundEncoder.encodeQueueSize > MOST_WAITING_FRAMES;
  let told = 1, reported = 0;
  while (told === 1) {
    while (!failure && full())
      await new Promise((resume) => {
        roomMade = resume;
        setTimeout(resume, 50);
      });
    if (failure) throw failure;
    told = module._video_tell(MOMENTS_A_STEP);
    if (performance.now() - reported > 200) {
      reported = performance.now();
      progress(Math.min(1, module._video_frames() / length));
    }
  }
  if (told < 0 || !finished) throw new Error(module.UTF8ToString(module._video_words()));
  await Promise.all([pictureEncoder.flush(), soundEncoder.flush()]);
  if (failure) throw failure;
  if (last) last.close();
  pictureEncoder.close();
  soundEncoder.close();
  muxer.finalize();
  return { file: target.buffer, frames, count: module._video_count(), tapeBytes: module._video_tape_bytes(),
    codecs: [picture.config.codec, sound.config.codec] };
}

self.onmessage = (event) => {
  const { replay, pictures } = event.data;
  const began = performance.now();
  make(replay, pictures, (share) => self.postMessage({ progress: share })).then((made) => {
    made.seconds = made.frames / FRAMES_PER_SECOND;
    made.makingMs = performance.now() - began;
    self.postMessage(made, [made.file]);
  }, (error) => {
    self.postMessage(error instanceof Refused ? { cannot: error.message }
      : { failed: String(error && error.message || error) });
  });
};
