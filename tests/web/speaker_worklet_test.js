// The page's speaker on its audio thread, listened to: the worklet (speaker-worklet.js) running
// the speaker's room as the site's build made it (speaker.wasm), asked for blocks of 128 samples
// as an engine asks. A catch's tone follows the one rule the desktop's and the videos' follow:
// at 0.18 of full scale times the volume, as long as the speaker was on to the sample, fading
// in and out over 3 ms; a tone over before the sound started is not played late; and the
// worklet says when nothing sounds any more, for the page to stop the sound.
//   ORCHARD_SITE=build-web/site node --test tests/web/speaker_worklet_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");

const SITE = path.resolve(process.env.ORCHARD_SITE || "build-web/site");
const RATE = 48000, BLOCK = 128;
const CATCH_HERTZ = 1193182 / 2712; // timer 2 at the catch's divisor
const TONE_US = 109851; // two ticks of the timer

// The worklet as an engine runs it: its global scope, and the processor it registers.
function makeWorklet() {
  let Processor = null;
  const posted = [];
  globalThis.sampleRate = RATE;
  globalThis.currentTime = 0;
  globalThis.AudioWorkletProcessor = class {
    constructor() { this.port = { postMessage: (message) => posted.push(message), onmessage: null }; }
  };
  globalThis.registerProcessor = (name, processor) => {
    assert.strictEqual(name, "orchard-speaker");
    Processor = processor;
  };
  const file = path.join(SITE, "speaker-worklet.js");
  delete require.cache[file];
  require(file);
  const wasm = fs.readFileSync(path.join(SITE, "speaker.wasm"));
  const processor = new Processor({ processorOptions: { wasm } });
  const heard = [];
  return {
    posted,
    tell: (message) => processor.port.onmessage({ data: message }),
    // The blocks up to the context's time `seconds`, each asked for at its own moment.
    playUntil(seconds) {
      while (globalThis.currentTime < seconds) {
        const block = new Float32Array(BLOCK);
        processor.process([], [[block]]);
        heard.push(...block);
        globalThis.currentTime += BLOCK / RATE;
      }
      return heard;
    },
  };
}

// Each run of sound with no 5 ms of silence inside: its first sample and the one after its last.
function runs(samples) {
  const found = [];
  samples.forEach((value, i) => {
    if (value === 0) return;
    const last = found[found.length - 1];
    if (last && i - last.end < RATE / 200) last.end = i + 1;
    else found.push({ first: i, end: i + 1 });
  });
  return found;
}

// The page's clock is 2 s ahead of the context's; the PC's moment 0 falls at the page's 3 s.
const OFFSET_US = 2e6;
const level = (volume, extra = {}) =>
  ({ what: "level", on: true, volume, pc: 0, real: 3e6, speed: 1, paused: false, offset: OFFSET_US, ...extra });

for (const volume of [1, 0.35]) {
  test(`a catch's tone at volume ${volume * 100}: its level, its length and its fades`, () => {
    if (!fs.existsSync(path.join(SITE, "speaker.wasm"))) return test.skip("no site built");
    const worklet = makeWorklet();
    worklet.tell(level(volume));
    worklet.tell({ what: "started" });
    const on = 200000; // the PC's moment: the context's 1.2 s
    worklet.tell({ what: "switch", pc: on, sounding: true, hertz: CATCH_HERTZ });
    worklet.tell({ what: "switch", pc: on + TONE_US, sounding: false, hertz: CATCH_HERTZ });
    const heard = worklet.playUntil(2);
    const found = runs(heard);
    assert.strictEqual(found.length, 1, "one tone");
    const tone = heard.slice(found[0].first, found[0].end);
    const loudest = Math.max(...tone.map(Math.abs));
    const full = 0.18 * volume;
    assert.ok(Math.abs(loudest - full) < full * 0.01, `its level is ${full}, not ${loudest}`);
    let rising = 0;
    for (let i = 1; i < tone.length; ++i) rising += tone[i - 1] < 0 && tone[i] >= 0;
    assert.ok(Math.abs(rising / (TONE_US / 1e6) - CATCH_HERTZ) < 1 / (TONE_US / 1e6), "440 Hz");
    // As long as the speaker was on, to the sample, and the fade out's 3 ms (144 samples): the
    // first sample at the edge is 0 and the fade's last one too.
    const onFor = Math.ceil(TONE_US * RATE / 1e6);
    assert.ok(Math.abs(tone.length - (onFor + 144 - 2)) <= 1, `it sounds for ${tone.length} samples`);
    // The fades: in a straight line to the level over 3 ms, and from it.
    for (let i = 0; i < 144; ++i) {
      assert.ok(Math.abs(tone[i]) <= full * (i + 2) / 144 + 1e-6, `fading in, sample ${i}`);
      assert.ok(Math.abs(tone[tone.length - 1 - i]) <= full * (i + 2) / 144 + 1e-6,
        `fading out, sample ${i} from the end`);
    }
    // At the context's time the PC's moment falls on, a period of 128 samples late.
    const due = (1.2 + BLOCK / RATE) * RATE;
    assert.ok(Math.abs(found[0].first - due) <= 2, `heard from sample ${found[0].first}, not ${due}`);
    assert.deepStrictEqual(worklet.posted.map((m) => m.idle), [true, false, true],
      "nothing to hear, a tone, then nothing again");
  });
}

test("a tone over before the sound started is not played late; one still on is, from then", () => {
  if (!fs.existsSync(path.join(SITE, "speaker.wasm"))) return test.skip("no site built");
  const worklet = makeWorklet();
  worklet.tell(level(1));
  // Two tones told while the context was starting (the PC's moment 0 is the context's 1 s): the
  // first over by the time it runs, at 1.3 s; the second on from before then to 1.45 s.
  for (const [on, off] of [[50000, 150000], [250000, 450000]]) {
    worklet.tell({ what: "switch", pc: on, sounding: true, hertz: CATCH_HERTZ });
    worklet.tell({ what: "switch", pc: off, sounding: false, hertz: CATCH_HERTZ });
  }
  globalThis.currentTime = 1.3;
  worklet.tell({ what: "started" });
  const found = runs(worklet.playUntil(2));
  assert.strictEqual(found.length, 1, "the second only");
  const sounded = (found[0].end - found[0].first) / RATE;
  assert.ok(sounded > 0.145 && sounded < 0.16, `its rest, 150 ms and the fade, not ${sounded} s`);
});
