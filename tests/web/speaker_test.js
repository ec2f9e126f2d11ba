// The page's speaker as a state machine, on a clock of the test's own, with an AudioContext
// whose start takes no time, a second, or never ends: each tone is heard if it is still due when
// the context runs, a suspend never cancels a start, and a silence stops the sound.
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
// (Infinity: never), the first `refusals` resumes refused; what the gain was told, with whether
// it played then. Made saysEarly, its state says "running" from its oscillator's start, before
// it runs (as WebKit's does).
function makeContext(clock, startMs, refusals = 0, { saysEarly = false } = {}) {
  const told = [];
  const listeners = [];
  let playing = false;
  const runs = (resolve) => clock.set(() => {
    context.state = "running";
    playing = true;
    listeners.forEach((l) => l());
    if (resolve) resolve();
  }, startMs);
  const context = {
    state: "suspended",
    get currentTime() { return playing ? clock.now() / 1000 : 0; },
    destination: {},
    told,
    addEventListener(name, listener) { if (name === "statechange") listeners.push(listener); },
    refusals,
    resume() {
      if (context.refusals-- > 0) return Promise.reject(new Error("not allowed"));
      if (startMs === Infinity) return new Promise(() => {});
      return new Promise(runs);
    },
    suspend() {
      return new Promise((resolve) => clock.set(() => {
        context.state = "suspended";
        playing = false;
        resolve();
      }, 5));
    },
    createOscillator: () => ({ frequency: { setValueAtTime() {} }, connect: (g) => g,
      start() {
        if (!saysEarly) return;
        context.state = "running";
        runs(null);
      } }),
    createGain: () => ({
      gain: {
        value: 0,
        setTargetAtTime: (v) => told.push({ gain: v, running: playing, at: clock.now() }),
      },
      connect: (d) => d,
    }),
  };
  return context;
}

const ON = { gain: 0.18, hertz: 440, fade: 0.003, quiet: 500 };
const OFF = { gain: 0, hertz: 440, fade: 0.003, quiet: 500 };
const heardOn = (context) => context.told.some((t) => t.gain > 0 && t.running);

for (const row of [
  { name: "a start that takes no time", startMs: 0, heard: true, states: ["running", "suspended"] },
  { name: "a start that takes a second", startMs: 1000, heard: false, states: ["starting", "running"] },
  { name: "a start that never ends", startMs: Infinity, heard: false, states: ["starting", "starting"] },
]) {
  test("a tone and a silence, with " + row.name, async () => {
    const clock = makeClock();
    let context = null;
    const speaker = makeSpeaker(() => (context = makeContext(clock, row.startMs)), clock);
    speaker.set(OFF);
    speaker.gesture(); // the first key, which makes the context
    await clock.advance(10);
    speaker.set(ON); // a catch's tone, 110 ms long
    await clock.advance(110);
    speaker.set(OFF);
    await clock.advance(5);
    assert.strictEqual(heardOn(context), row.heard, "the tone heard only if running in time");
    assert.strictEqual(speaker.state(), row.states[0]);
    await clock.advance(2000); // the silence's timer comes and goes
    assert.strictEqual(speaker.state(), row.states[1], "a suspend never cancels a start");
    assert.ok(!context.told.some((t) => t.gain > 0 && t.running && t.at > 120),
      "a tone over before the context ran is never played late");
  });
}

test("a tone asked for while the context starts plays once it runs, if still due", async () => {
  const clock = makeClock();
  let context = null;
  const speaker = makeSpeaker(() => (context = makeContext(clock, 1000)), clock);
  speaker.gesture();
  speaker.set(ON);
  await clock.advance(999);
  assert.strictEqual(heardOn(context), false);
  await clock.advance(2);
  assert.strictEqual(speaker.state(), "running");
  assert.strictEqual(heardOn(context), true, "the tone still due plays as the context runs");
});

test("after a silence the sound stops, and the next tone starts it again", async () => {
  const clock = makeClock();
  let context = null;
  const speaker = makeSpeaker(() => (context = makeContext(clock, 0)), clock);
  speaker.gesture();
  speaker.set(OFF);
  await clock.advance(499);
  assert.strictEqual(speaker.state(), "running");
  await clock.advance(10);
  assert.strictEqual(speaker.state(), "suspended");
  speaker.set(ON);
  assert.strictEqual(speaker.state(), "starting");
  await clock.advance(1);
  assert.strictEqual(speaker.state(), "running");
  assert.ok(heardOn(context));
});

test("a tone while the sound is stopping starts it again once it has stopped", async () => {
  const clock = makeClock();
  let context = null;
  const speaker = makeSpeaker(() => (context = makeContext(clock, 0)), clock);
  speaker.gesture();
  speaker.set(OFF);
  await clock.advance(501); // the suspend is asked for, and takes 5 ms
  assert.strictEqual(speaker.state(), "suspending");
  speaker.set(ON);
  await clock.advance(20);
  assert.strictEqual(speaker.state(), "running");
});

test("a context slow to start stays running through a game's silences", async () => {
  const clock = makeClock();
  const speaker = makeSpeaker(() => makeContext(clock, 1000), clock);
  speaker.gesture();
  speaker.set(OFF);
  await clock.advance(1001);
  assert.strictEqual(speaker.state(), "running");
  await clock.advance(1000 * QUIET_PER_START - 10);
  assert.strictEqual(speaker.state(), "running", "not stopped after half a second");
  await clock.advance(20);
  assert.notStrictEqual(speaker.state(), "running", "but after a silence as many times longer");
});

test("a context whose state says it runs before it does is slow to start all the same", async () => {
  const clock = makeClock();
  const speaker = makeSpeaker(() => makeContext(clock, 1000, 0, { saysEarly: true }), clock);
  speaker.gesture();
  speaker.set(OFF);
  await clock.advance(999);
  assert.strictEqual(speaker.state(), "starting", "not running before its sound does");
  await clock.advance(2);
  assert.strictEqual(speaker.state(), "running");
  await clock.advance(1000 * QUIET_PER_START - 10);
  assert.strictEqual(speaker.state(), "running", "not stopped by the first silence");
  await clock.advance(20);
  assert.notStrictEqual(speaker.state(), "running", "but after a silence as many times longer");
});

test("no context is made before a gesture", () => {
  const clock = makeClock();
  let made = 0;
  const speaker = makeSpeaker(() => { made++; return null; }, clock);
  speaker.set(ON);
  assert.strictEqual(made, 0);
  assert.strictEqual(speaker.state(), "off");
  speaker.gesture();
  assert.strictEqual(made, 1);
  assert.strictEqual(speaker.state(), "off", "a gesture the engine did not count makes none");
});

// An engine may refuse a start (a key it does not count as a gesture): the next tone asks again,
// and is heard.
for (const row of [
  { name: "as the context is made", silence: false },
  { name: "after a silence stopped it", silence: true },
]) {
  test("a start refused " + row.name + " is asked for again", async () => {
    const clock = makeClock();
    let context = null;
    const speaker = makeSpeaker(() => (context = makeContext(clock, 0, row.silence ? 0 : 1)), clock);
    speaker.gesture();
    await clock.advance(1);
    if (row.silence) {
      await clock.advance(600);
      assert.strictEqual(speaker.state(), "suspended", "stopped after the silence");
      context.refusals = 1;
      speaker.set(ON); // refused
      await clock.advance(110);
      speaker.set(OFF);
      await clock.advance(10);
    }
    assert.strictEqual(speaker.state(), "suspended", "refused, and not starting for good");
    speaker.set(ON);
    await clock.advance(10);
    assert.strictEqual(speaker.state(), "running", "asked again");
    assert.ok(heardOn(context), "and heard");
  });
}
