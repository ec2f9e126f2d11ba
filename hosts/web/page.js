// Orchard's page: the canvas laid out at 4:3, the browser's keys, pointer and fingers handed to
// the PC, the speaker on Web Audio, the pause while the page is hidden, and a new program when
// the last one has ended. The module (orchard.js) runs the program; it calls the `orchard`
// object below for everything of the page's.
"use strict";
(function () {
  const PICTURES = ["start.bmp", "Instru.bmp", "Credits.bmp", "wallgm.bmp", "TheEnd.bmp"];
  const HOST = { FULLSCREEN: 1, PAUSE: 2, MUTE: 3, SCREENSHOT: 4, RECORDING: 5 };
  const canvas = document.getElementById("picture");
  const screen = document.getElementById("screen");
  const ended = document.getElementById("ended");

  // The screen as the program drew it, 320 x 200, and the canvas that shows it: drawn with
  // crisp pixels at the least whole multiples of its width and its height that are at least as
  // large as the 4:3 box, which the browser then scales down, smoothly, to the box. So every
  // pixel is a sharp block, its edges blended over one pixel at most.
  const small = document.createElement("canvas");
  small.width = 320;
  small.height = 200;
  const smallContext = small.getContext("2d");
  const context = canvas.getContext("2d");
  let image = null;
  function redraw(boxes) {
    if (!image) return;
    const across = canvas.width / 320, down = canvas.height / 200;
    context.imageSmoothingEnabled = false;
    for (const [x, y, w, h] of boxes || [[0, 0, 320, 200]]) {
      smallContext.putImageData(image, 0, 0, x, y, w, h);
      context.drawImage(small, x, y, w, h, x * across, y * down, w * across, h * down);
    }
  }
  function layout() {
    const width = screen.clientWidth, height = screen.clientHeight;
    const boxWidth = Math.min(width, height * 4 / 3), boxHeight = boxWidth * 3 / 4;
    Object.assign(canvas.style, {
      left: (width - boxWidth) / 2 + "px", top: (height - boxHeight) / 2 + "px",
      width: boxWidth + "px", height: boxHeight + "px" });
    const ratio = window.devicePixelRatio || 1;
    const across = Math.max(1, Math.ceil(boxWidth * ratio / 320 - 0.001));
    const down = Math.max(1, Math.ceil(boxHeight * ratio / 200 - 0.001));
    if (canvas.width !== 320 * across || canvas.height !== 200 * down) {
      canvas.width = 320 * across;
      canvas.height = 200 * down;
      redraw();
    }
  }
  new ResizeObserver(layout).observe(screen); // the window, full screen, the line under it
  layout();

  // The speaker: a square wave (the browser's own is band-limited) that fades in and out over a
  // few milliseconds. Sound may start only after a key or a touch: until then the speaker is
  // silent, and after a silence the sound stops running until the next tone.
  let audio = null, oscillator = null, gain = null, muted = false, sounding = false, hertz = 440;
  let quiet = 0;
  function startAudio() {
    if (audio) {
      if (audio.state === "suspended" && sounding) audio.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    gain = audio.createGain();
    oscillator.type = "square";
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    window.orchardAudioStarted = true;
    speaker();
  }
  window.orchardAudioState = () => (audio ? audio.state : "none");
  function speaker() {
    if (!audio) return;
    const on = sounding && !muted && !paused;
    const now = audio.currentTime;
    if (on) {
      clearTimeout(quiet);
      if (audio.state === "suspended") audio.resume().catch(() => {});
      oscillator.frequency.setValueAtTime(hertz, now);
    }
    gain.gain.setTargetAtTime(on ? 0.18 : 0, now, 0.001);
    if (!on) {
      clearTimeout(quiet);
      quiet = setTimeout(() => audio.suspend().catch(() => {}), 500);
    }
  }
  for (const gesture of ["click", "keydown", "touchend"])
    window.addEventListener(gesture, startAudio, true);

  // Pause: while the page is hidden the PC stands still, its clocks too.
  let paused = false, pausedAt = 0, pausedFor = 0, resume = null;
  const resumed = () => new Promise((r) => { resume = r; });
  function setPaused(on) {
    if (on === paused) return;
    paused = on;
    if (on) pausedAt = performance.now();
    else pausedFor += performance.now() - pausedAt;
    canvas.classList.toggle("paused", on);
    document.title = on ? "[PAUSED] Orchard" : "Orchard";
    if (current) current._web_paused(on ? 1 : 0);
    speaker();
    if (!on && resume) resume();
  }
  document.addEventListener("visibilitychange", () => setPaused(document.hidden));
  const pcNow = () => (paused ? pausedAt : performance.now()) - pausedFor;

  // The program waiting for a key sleeps until one (or a touch) comes.
  let wake = null;
  function woken() {
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  const orchard = {
    timeOfDay() {
      const d = new Date(Date.now() - (performance.now() - pcNow()));
      return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
        d.getMilliseconds();
    },
    show(rgba, boxes, count) {
      const pixels = new Uint8ClampedArray(current.HEAPU8.buffer, rgba, 256000);
      if (!image || image.data.buffer !== current.HEAPU8.buffer) image = new ImageData(pixels, 320, 200);
      const parts = [];
      for (let i = 0; i < count; ++i)
        parts.push(Array.from(current.HEAP32.subarray((boxes >> 2) + i * 4, (boxes >> 2) + i * 4 + 4)));
      redraw(parts);
      if (!window.orchardShown) {
        window.orchardShown = performance.now();
        performance.mark("orchard-first-picture");
      }
      window.orchardScreens = (window.orchardScreens || 0) + 1;
      window.orchardPicture = image; // what the screen shows, for tests and the curious
    },
    tone(on, pitch) {
      sounding = on !== 0;
      if (sounding) hertz = pitch;
      speaker();
    },
    async sleep(ms) {
      const until = pcNow() + ms;
      for (;;) {
        if (paused) await resumed();
        const left = until - pcNow();
        if (left <= 0) return;
        await new Promise((r) => setTimeout(r, left));
      }
    },
    async waitForEvent() {
      do await new Promise((r) => { wake = r; });
      while (paused);
      await pictures; // the next screen's picture may still be on its way
    },
    ended() {
      ended.hidden = false;
      return new Promise(() => {}); // this program is over; "Play again" starts another
    },
  };

  // Keys: each goes through the PC's keyboard table, which says whether the window keeps it.
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState("CapsLock") ? 8 : 0) | (e.getModifierState("NumLock") ? 16 : 0);
  }
  function name(e) {
    const names = current._web_key_names();
    current.stringToUTF8(e.key, names, 64);
    current.stringToUTF8(e.code, names + 64, 64);
  }
  window.addEventListener("keydown", (e) => {
    if (!current) return;
    name(e);
    const host = current._web_key_pressed(modifiers(e));
    if (host === 0) return;
    e.preventDefault();
    if (host < 0) woken();
    else if (!e.repeat) hostKey(host);
  });
  window.addEventListener("keyup", (e) => {
    if (!current) return;
    name(e);
    current._web_key_released();
  });
  function hostKey(host) {
    if (host === HOST.FULLSCREEN) fullscreen();
    else if (host === HOST.PAUSE) setPaused(!paused);
    else if (host === HOST.MUTE) { muted = !muted; speaker(); }
    else if (host === HOST.SCREENSHOT) screenshot();
    else if (host === HOST.RECORDING && current._web_recording() === 0) {
      const bytes = current.FS.readFile("/recording.gif");
      current.FS.unlink("/recording.gif");
      download(new Blob([bytes], { type: "image/gif" }), "gif");
    }
  }
  function download(blob, extension) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = document.body.dataset.program + "-" + stamp() + "." + extension;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  function fullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
  }
  document.getElementById("fullscreen").addEventListener("click", fullscreen);
  function stamp() {
    const d = new Date(), two = (n) => String(n).padStart(2, "0");
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" + two(d.getHours()) +
      two(d.getMinutes()) + two(d.getSeconds());
  }
  function screenshot() {
    const shot = document.createElement("canvas");
    shot.width = 960;
    shot.height = 720;
    shot.getContext("2d").drawImage(canvas, 0, 0, 960, 720);
    shot.toBlob((blob) => download(blob, "png"));
  }

  // The command keys, for screens without a keyboard.
  for (const button of document.querySelectorAll("#bar button[data-key]")) {
    button.addEventListener("click", () => {
      if (!current) return;
      const key = button.dataset.key;
      name({ key, code: "Key" + key.toUpperCase() });
      current._web_key_pressed(0);
      current.stringToUTF8(key, current._web_key_names(), 64);
      current._web_key_released();
      woken();
    });
  }

  // The pointer, or a finger, over the picture: the screen column under it.
  function pointer(e) {
    if (!current) return;
    const box = canvas.getBoundingClientRect();
    current._web_pointer(Math.floor(e.clientX - box.left), Math.floor(e.clientY - box.top),
      box.width, box.height);
  }
  canvas.addEventListener("pointermove", pointer);
  canvas.addEventListener("pointerdown", (e) => { pointer(e); woken(); });

  // A program: a new module, from its load state, with the pictures in its current folder.
  // It starts with the home picture alone; `pictures` settles once the others are there too.
  let current = null, pictures = null;
  function play() {
    ended.hidden = true;
    current = null;
    pictures = window.orchardLoading.start(PICTURES, {
      arguments: document.body.dataset.keys === "lower" ? ["lower"] : [],
      orchard,
      onRuntimeInitialized() { current = this; },
    });
  }
  document.getElementById("again").addEventListener("click", play);
  play();
})();
