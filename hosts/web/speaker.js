// The PC's speaker on Web Audio. Its samples are the speaker's own: an audio worklet
// (speaker-worklet.js) runs the speaker's room, the same timeline and synthesis as the desktop's
// sound device, on the page's audio thread. This tells it each switch of the speaker as the
// module makes it, stamped with its moment on the PC's clock, and the level and the PC's pace on
// the page's clock. The sound may start only after a key or a touch, and after a silence it
// stops running until the next tone, so that nothing runs on a menu.
//
// Engines start an AudioContext at their own speed: Chromium and WebKit in a few milliseconds,
// Firefox in about a second. So the sound is one small state machine, never a guess at how long
// a start takes:
//   off         no context yet (none may be made before a key or a touch)
//   starting    the context was made or asked to go on, and is not running yet (or its
//               worklet is not loaded yet)
//   running     it plays
//   suspending  it was asked to stop after a silence, and has not yet
//   suspended   it stands still until the next tone
//   silent      the engine has no audio worklet: the page plays without sound
// A tone asked for while the context first starts plays once it runs, if it is still due then;
// one that is over by then is dropped, not played late (the worklet is told when the context
// starts). A suspend never cancels a start: the silence's timer does nothing until the context
// runs. And a context that took long to start is stopped only after a silence as many times
// longer, so that a game's tones on such an engine are not each lost to a start of their own.
"use strict";
(function (exports) {
  // How many times as long as its last start a context stays running through a silence.
  const QUIET_PER_START = 20;

  // newContext(): a new AudioContext, or null when none may be made now (no gesture).
  // timers: { set(callback, ms), clear(id), now() } (ms, on the page's clock, performance.now's).
  // sound: { url: the worklet's script, wasm: a promise of speaker.wasm's bytes, Node: the
  // AudioWorkletNode class }.
  function makeSpeaker(newContext, timers, sound) {
    let context = null, node = null, state = "off";
    const waiting = []; // for the worklet, until its node is made
    let level = { on: true, paused: false, quietMs: 500 };
    let sounding = false, idle = true;
    let quiet = null, startedAt = 0, lastStartMs = 0, restart = false, ran = false;
    // The context runs by its own word, its event or its resume's: WebKit's state says
    // "running" from its worklet's start on, a second before its sound does on a loaded machine,
    // and a start taken for instant would be stopped by the first silence.
    let plays = false;

    // A tone to be heard: the speaker sounds and the module wants it heard, or the worklet
    // still has one to play.
    const wanted = () => (sounding && level.on && !level.paused) || !idle;
    // The page's clock less the context's, in microseconds, as the context's output is heard;
    // only a running context's clock goes on.
    function offset() {
      const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
      if (stamp && stamp.performanceTime > 0)
        return stamp.performanceTime * 1000 - stamp.contextTime * 1e6;
      return timers.now() * 1000 - context.currentTime * 1e6;
    }
    function tell(message) {
      if (state === "running") message.offset = offset();
      if (node) node.port.postMessage(message);
      else waiting.push(message);
    }
    function armQuiet() {
      timers.clear(quiet);
      quiet = timers.set(suspend, Math.max(level.quietMs, lastStartMs * QUIET_PER_START));
    }
    function heard(message) { // from the worklet
      if (!("idle" in message)) return;
      idle = message.idle;
      if (state !== "running") return;
      if (!wanted()) armQuiet();
      else timers.clear(quiet), (quiet = null);
    }
    function playing() {
      plays = true;
      running();
    }
    function running() {
      if (state !== "starting" || !node || !plays) return;
      state = "running";
      lastStartMs = timers.now() - startedAt;
      // The first time, what came while it started is over or still due: a tone still due plays
      // now, one over by now not at all. After a silence the worklet goes on from where it
      // stood (a tone the game's pause cut goes on whole).
      if (!ran) tell({ what: "started" });
      else tell({ what: "clock" });
      ran = true;
      if (!wanted()) armQuiet();
    }
    function start() {
      if (state === "suspending") {
        restart = true; // once it has stopped
        return;
      }
      if (state !== "suspended") return;
      state = "starting";
      startedAt = timers.now();
      context.resume().then(playing, refused);
    }
    // A start the engine refused (no gesture it counts, say) is asked for again at the next
    // tone or key: one refusal never silences the page for good.
    function refused() {
      if (state === "starting") state = "suspended";
    }
    function suspend() {
      quiet = null;
      if (state !== "running" || wanted()) return;
      state = "suspending";
      restart = false;
      const stopped = () => {
        if (state !== "suspending") return;
        state = "suspended";
        plays = false;
        if (restart && wanted()) start();
      };
      context.suspend().then(stopped, stopped);
    }
    function make() {
      context = newContext();
      if (!context) return;
      state = "starting";
      startedAt = timers.now();
      const worklet = context.audioWorklet
        ? Promise.all([context.audioWorklet.addModule(sound.url), sound.wasm])
        : Promise.reject(new Error("no audio worklet"));
      worklet.then(([, wasm]) => {
        node = new sound.Node(context, "orchard-speaker", {
          numberOfInputs: 0, outputChannelCount: [1], processorOptions: { wasm } });
        node.port.onmessage = (event) => heard(event.data);
        node.connect(context.destination);
        for (const message of waiting.splice(0)) node.port.postMessage(message);
        running();
      }, () => { state = "silent"; });
      // Made in a gesture it may run at once, or only later (or be suspended until asked).
      context.addEventListener("statechange", () => { if (context.state === "running") playing(); });
      if (context.state !== "running") context.resume().then(playing, refused);
    }
    return {
      // A key or a touch: the one moment a context may be made or asked to go on.
      gesture() {
        if (!context) make();
        else if (wanted()) start();
      },
      // The speaker switched at the PC's moment pc (microseconds): sounding at hertz, or not.
      switched(pc, isSounding, hertz) {
        sounding = isSounding;
        tell({ what: "switch", pc, sounding, hertz });
        if (!context || !wanted()) return;
        timers.clear(quiet);
        quiet = null;
        start();
      },
      // The module's level: on (the sound switch), volume (0 to 1), the PC's pace (pc at real,
      // both in microseconds, speed times as fast, or paused), quietMs (the silence to stop
      // after).
      set(given) {
        level = given;
        tell({ what: "level", on: level.on, volume: level.volume, pc: level.pc, real: level.real,
          speed: level.speed, paused: level.paused });
        if (context && wanted()) start();
      },
      // Another program starts: the one before is heard no more.
      reset() {
        sounding = false;
        tell({ what: "reset" });
      },
      state: () => state,
      context: () => context,
    };
  }
  exports.makeSpeaker = makeSpeaker;
  exports.QUIET_PER_START = QUIET_PER_START;
})(typeof module === "object" ? module.exports : (window.orchardSpeaker = {}));
