// The PC's speaker on Web Audio: a square wave (the browser's own is band-limited) at the gain
// the module gives, faded over its time. The sound may start only after a key or a touch, and
// after a silence it stops running until the next tone, so that nothing runs on a menu.
//
// Engines start an AudioContext at their own speed: Chromium and WebKit in a few milliseconds,
// Firefox in about a second. So the sound is one small state machine, never a guess at how long
// a start takes:
//   off         no context yet (none may be made before a key or a touch)
//   starting    the context was made or asked to go on, and is not running yet
//   running     it plays; the gain follows the module at once
//   suspending  it was asked to stop after a silence, and has not yet
//   suspended   it stands still until the next tone
// A tone asked for while the context starts plays once it runs, if it is still due then; one
// that is over by then is dropped, not played late. A suspend never cancels a start: the
// silence's timer does nothing until the context runs. And a context that took long to start
// is stopped only after a silence as many times longer, so that a game's tones on such an
// engine are not each lost to a start of their own.
"use strict";
(function (exports) {
  // How many times as long as its last start a context stays running through a silence.
  const QUIET_PER_START = 20;

  // newContext(): a new AudioContext, or null when none may be made now (no gesture).
  // timers: { set(callback, ms), clear(id), now() } (ms).
  function makeSpeaker(newContext, timers) {
    let context = null, oscillator = null, gain = null, state = "off";
    let tone = { gain: 0, hertz: 0, fade: 0, quiet: 500 };
    let quiet = null, startedAt = 0, lastStartMs = 0, restart = false;

    // The tone as the module wants it now, on the nodes, at the context's own time.
    function heard() {
      const now = context.currentTime;
      if (tone.gain > 0) oscillator.frequency.setValueAtTime(tone.hertz, now);
      gain.gain.setTargetAtTime(tone.gain, now, tone.fade / 3);
    }
    function armQuiet() {
      timers.clear(quiet);
      quiet = timers.set(suspend, Math.max(tone.quiet, lastStartMs * QUIET_PER_START));
    }
    function running() {
      if (state !== "starting") return;
      state = "running";
      lastStartMs = timers.now() - startedAt;
      heard(); // a tone still due plays now; one over by now, not at all
      if (tone.gain <= 0) armQuiet();
    }
    function start() {
      if (state === "suspending") {
        restart = true; // once it has stopped
        return;
      }
      if (state !== "suspended") return;
      state = "starting";
      startedAt = timers.now();
      context.resume().then(running, refused);
    }
    // A start the engine refused (no gesture it counts, say) is asked for again at the next
    // tone or key: one refusal never silences the page for good.
    function refused() {
      if (state === "starting") state = "suspended";
    }
    function suspend() {
      quiet = null;
      if (state !== "running" || tone.gain > 0) return;
      state = "suspending";
      restart = false;
      const stopped = () => {
        if (state !== "suspending") return;
        state = "suspended";
        if (restart && tone.gain > 0) start();
      };
      context.suspend().then(stopped, stopped);
    }
    function make() {
      context = newContext();
      if (!context) return;
      oscillator = context.createOscillator();
      gain = context.createGain();
      oscillator.type = "square";
      gain.gain.value = 0;
      oscillator.connect(gain).connect(context.destination);
      oscillator.start();
      state = "starting";
      startedAt = timers.now();
      // Made in a gesture it may run at once, or only later (or be suspended until asked). It
      // runs when it says so by its event: WebKit's state says "running" from the oscillator's
      // start on, a second before its sound does on a loaded machine, and a start taken for
      // instant would be stopped by the first silence.
      context.addEventListener("statechange", () => { if (context.state === "running") running(); });
      if (context.state !== "running") context.resume().then(running, refused);
    }
    return {
      // A key or a touch: the one moment a context may be made or asked to go on.
      gesture() {
        if (!context) make();
        else if (tone.gain > 0) start();
      },
      // The module's tone: gain (0 silent), hertz, fade (s), quiet (ms of silence to stop after).
      set(level) {
        tone = level;
        if (!context) return;
        timers.clear(quiet);
        quiet = null;
        if (state === "running") {
          heard();
          if (tone.gain <= 0) armQuiet();
        } else if (tone.gain > 0) {
          start();
        }
      },
      state: () => state,
      context: () => context,
    };
  }
  exports.makeSpeaker = makeSpeaker;
  exports.QUIET_PER_START = QUIET_PER_START;
})(typeof module === "object" ? module.exports : (window.orchardSpeaker = {}));
