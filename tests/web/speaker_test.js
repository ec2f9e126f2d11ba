// The page's speaker as a state machine, on a clock of the test's own, with an AudioContext
// whose start takes no time, a second, or never ends, and a worklet that says what it is told:
// the worklet hears every switch and level in order, and that the sound started once it runs
// (so that a tone still due plays and one over does not); a suspend never cancels a start, a
// silence the worklet reports stops the sound, the next tone starts it again, and a refused
// start is asked for again.
//   node --test tests/web/speaker_test.js
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { makeSpeaker, QUIET_PER_START } = require("../../hosts/web/speaker.js");

// A clock that moves only when told, running what falls due on the way (promises too).
function makeClock() {
  let now = 0, next = 1;
  const due = new Map();
  return {
    now: () => now,
    set(callback, ms) { due.set(next, { at: now + ms, callback }); return next++; },
    clear(id) { due.delete(id); },
    async advance(ms) {
      const end = now + ms;
      for (;;) {
        await new Promise((r) => setImmediate(r)); // promises settle first
        let first = null;
        for (const [id, timer] of due)
          if (timer.at <= end && (!first || timer.at < due.get(first).at)) first = id;
        if (first === null) break;
        const timer = due.get(first);
        due.delete(first);
        now = timer.at;
        timer.callback();
      }
      now = end;
      await new Promise((r) => setImmediate(r));
    },
  };
}

// A context as an engine gives it: suspended when made, running startMs after each resume
// (Infinity: never), the first `refusals` resumes refused; its worklet loads at once (or never
// is, with worklet false), and its node notes what it is told. Made saysEarly, its state says
// "running" from its worklet's start, before it runs (as WebKit's does).
function makeContext(clock, startMs, { refusals = 0, worklet = true, saysEarly = false } = {}) {
  const listeners = [];
  const runs = (resolve) => clock.set(() => {
    context.state = "running";
    listeners.forEach((l) => l());
    if (resolve) resolve();
  }, startMs);
  const context = {
    saysEarly,
    runs,
    state: "suspended",
    get currentTime() { return this.state === "running" ? clock.now() / 1000 : 0; },
    destination: {},
    refusals,
    told: [], // what the worklet was told: [what, whether the context ran then]
    node: null,
    addEventListener(name, listener) { if (name === "statechange") listeners.push(listener); },
    resume() {
      if (context.refusals-- > 0) return Promise.reject(new Error("not allowed"));
      if (startMs === Infinity) return new Promise(() => {});
      return new Promise(runs);
    },
    suspend() {
      return new Promise((resolve) => clock.set(() => { context.state = "suspended"; resolve(); }, 5));
    },
  };
  if (worklet) context.audioWorklet = { addModule: () => Promise.resolve() };
  return context;
}
class Node {
  constructor(context, name, options) {
    assert.strictEqual(name, "orchard-speaker");
    assert.ok(options.processorOptions.wasm, "the speaker's room goes to the worklet");
    context.node = this;
    if (context.saysEarly) {
      context.state = "running";
      context.runs(null);
    }
    this.port = {
      postMessage: (message) => context.told.push([message.what, context.state === "running", message]),
      onmessage: null,
    };
  }
  connect() {}
  // What the worklet says: whether nothing sounds, nor will.
  says(idle) { this.port.onmessage({ data: { idle } }); }
}
const SOUND = { url: "speaker-worklet.js", wasm: Promise.resolve(new ArrayBuffer(8)), Node };

const LEVEL = { on: true, volume: 1, pc: 0, real: 0, speed: 1, paused: false, quietMs: 500 };
const whats = (context) => context.told.map(([what]) => what);
// The worklet heard of a tone, and then that the sound started (or goes on), or heard of it
// running.
function heardATone(context) {
  const on = context.told.findIndex(([what, , m]) => what === "switch" && m.sounding);
  const started = Math.max(whats(context).lastIndexOf("started"), whats(context).lastIndexOf("clock"));
  return on >= 0 && started >= 0 && (started > on || context.told[on][1]);
}

function speakerWith(clock, startMs, options) {
  let context = null;
  const speaker = makeSpeaker(() => (context = makeContext(clock, startMs, options)), clock, SOUND);
  return { speaker, context: () => context };
}

for (const row of [
  { name: "a start that takes no time", startMs: 0, heard: true, states: ["running", "suspended"] },
  { name: "a start that takes a second", startMs: 1000, heard: true, states: ["starting", "running"] },
  { name: "a start that never ends", startMs: Infinity, heard: false, states: ["starting", "starting"] },
]) {
  test("a tone and a silence, with " + row.name, async () => {
    const clock = makeClock();
    const { speaker, context } = speakerWith(clock, row.startMs);
    speaker.set(LEVEL);
    speaker.gesture(); // the first key, which makes the context
    await clock.advance(10);
    speaker.switched(10000, true, 440); // a catch's tone, 110 ms long, told with its end
    speaker.switched(120000, false, 440);
    await clock.advance(5);
    assert.strictEqual(speaker.state(), row.states[0]);
    await clock.advance(1000);
    if (context().node) context().node.says(true); // played
    await clock.advance(2000); // the silence's timer comes and goes
    assert.strictEqual(speaker.state(), row.states[1], "a suspend never cancels a start");
    assert.strictEqual(heardATone(context()), row.heard, "the worklet hears of the tone, and when the sound runs");
    assert.deepStrictEqual(whats(context()).filter((what) => what !== "started"),
      ["level", "switch", "switch"], "in the order they came");
  });
}

test("what comes before the worklet is loaded reaches it in order, and the start after", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 0);
  speaker.switched(0, false, 440); // before any key: no context yet
  speaker.set(LEVEL);
  speaker.gesture();
  speaker.switched(5000, true, 440);
  await clock.advance(1);
  assert.strictEqual(speaker.state(), "running");
  assert.deepStrictEqual(whats(context()), ["switch", "level", "switch", "started"]);
  const started = context().told[3][2];
  assert.ok("offset" in started, "the context's clock against the page's, as it runs");
});

test("after a silence the worklet reports, the sound stops, and the next tone starts it again", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 0);
  speaker.set(LEVEL);
  speaker.gesture();
  await clock.advance(1);
  context().node.says(true);
  await clock.advance(499);
  assert.strictEqual(speaker.state(), "running");
  await clock.advance(10);
  assert.strictEqual(speaker.state(), "suspended");
  speaker.switched(900000, true, 440);
  assert.strictEqual(speaker.state(), "starting");
  await clock.advance(1);
  assert.strictEqual(speaker.state(), "running");
  assert.deepStrictEqual(whats(context()).filter((what) => what === "started" || what === "clock"),
    ["started", "clock"], "told that it started the first time, its clock after a silence");
});

test("a tone the worklet still plays keeps the sound running past the silence's time", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 0);
  speaker.set(LEVEL);
  speaker.gesture();
  await clock.advance(1);
  speaker.switched(100000, true, 440);
  speaker.switched(210000, false, 440); // the off is told before the tone has even begun
  context().node.says(false);
  await clock.advance(2000);
  assert.strictEqual(speaker.state(), "running", "not idle: the worklet has the tone to play");
  context().node.says(true);
  await clock.advance(510);
  assert.strictEqual(speaker.state(), "suspended");
});

test("a tone while the sound is stopping starts it again once it has stopped", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 0);
  speaker.set(LEVEL);
  speaker.gesture();
  await clock.advance(1);
  context().node.says(true);
  await clock.advance(501); // the suspend is asked for, and takes 5 ms
  assert.strictEqual(speaker.state(), "suspending");
  speaker.switched(600000, true, 440);
  await clock.advance(20);
  assert.strictEqual(speaker.state(), "running");
});

test("muted or paused, a tone starts nothing", async () => {
  const clock = makeClock();
  for (const level of [{ ...LEVEL, on: false }, { ...LEVEL, paused: true }]) {
    const { speaker, context } = speakerWith(clock, 0);
    speaker.set(LEVEL);
    speaker.gesture();
    await clock.advance(1);
    context().node.says(true);
    await clock.advance(600);
    assert.strictEqual(speaker.state(), "suspended");
    speaker.set(level);
    speaker.switched(700000, true, 440);
    await clock.advance(10);
    assert.strictEqual(speaker.state(), "suspended", JSON.stringify(level));
    speaker.set(LEVEL); // the sound on again, or the game going on, with the speaker on
    await clock.advance(10);
    assert.strictEqual(speaker.state(), "running", "and then it does");
  }
});

test("a context slow to start stays running through a game's silences", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 1000);
  speaker.set(LEVEL);
  speaker.gesture();
  await clock.advance(1001);
  assert.strictEqual(speaker.state(), "running");
  context().node.says(true);
  await clock.advance(1000 * QUIET_PER_START - 10);
  assert.strictEqual(speaker.state(), "running", "not stopped after half a second");
  await clock.advance(20);
  assert.notStrictEqual(speaker.state(), "running", "but after a silence as many times longer");
});

test("a context whose state says it runs before it does is slow to start all the same", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 1000, { saysEarly: true });
  speaker.gesture();
  speaker.set(LEVEL);
  await clock.advance(999);
  assert.strictEqual(speaker.state(), "starting", "not running before its sound does");
  await clock.advance(2);
  assert.strictEqual(speaker.state(), "running");
  context().node.says(true);
  await clock.advance(1000 * QUIET_PER_START - 10);
  assert.strictEqual(speaker.state(), "running", "not stopped by the first silence");
  await clock.advance(20);
  assert.notStrictEqual(speaker.state(), "running", "but after a silence as many times longer");
});

test("no context is made before a gesture", () => {
  const clock = makeClock();
  let made = 0;
  const speaker = makeSpeaker(() => { made++; return null; }, clock, SOUND);
  speaker.switched(0, true, 440);
  assert.strictEqual(made, 0);
  assert.strictEqual(speaker.state(), "off");
  speaker.gesture();
  assert.strictEqual(made, 1);
  assert.strictEqual(speaker.state(), "off", "a gesture the engine did not count makes none");
});

test("an engine with no audio worklet plays on, silently", async () => {
  const clock = makeClock();
  const { speaker } = speakerWith(clock, 0, { worklet: false });
  speaker.gesture();
  speaker.switched(1000, true, 440);
  await clock.advance(10);
  assert.strictEqual(speaker.state(), "silent");
});

test("another program's start is heard no more", async () => {
  const clock = makeClock();
  const { speaker, context } = speakerWith(clock, 0);
  speaker.gesture();
  await clock.advance(1);
  speaker.switched(1000, true, 440);
  speaker.reset();
  assert.strictEqual(whats(context()).at(-1), "reset");
});

// An engine may refuse a start (a key it does not count as a gesture): the next tone asks again.
for (const row of [
  { name: "as the context is made", silence: false },
  { name: "after a silence stopped it", silence: true },
]) {
  test("a start refused " + row.name + " is asked for again", async () => {
    const clock = makeClock();
    const { speaker, context } = speakerWith(clock, 0, { refusals: row.silence ? 0 : 1 });
    speaker.set(LEVEL);
    speaker.gesture();
    await clock.advance(1);
    if (row.silence) {
      context().node.says(true);
      await clock.advance(600);
      assert.strictEqual(speaker.state(), "suspended", "stopped after the silence");
      context().refusals = 1;
      speaker.switched(700000, true, 440); // refused
      await clock.advance(110);
      speaker.switched(810000, false, 440);
      await clock.advance(10);
    }
    assert.strictEqual(speaker.state(), "suspended", "refused, and not starting for good");
    speaker.switched(900000, true, 440);
    await clock.advance(10);
    assert.strictEqual(speaker.state(), "running", "asked again");
    assert.ok(heardATone(context()), "and heard");
  });
}
