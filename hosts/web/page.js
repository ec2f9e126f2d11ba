// Orchard's page: what needs the DOM and Web Audio. The module (orchard.js) decides: whether the
// game is paused, what the title says, which keys it takes, where the picture lies and which
// column the pointer is over, which boxes to draw, how loud the tone is; it calls the `orchard`
// object below for what only the page can do, and the page hands it the browser's events.
"use strict";
(function () {
  const PICTURES = document.body.dataset.pictures.split(" "); // the home picture first
  const canvas = document.getElementById("picture");
  const screen = document.getElementById("screen");
  const ended = document.getElementById("ended");
  const notice = document.getElementById("notice");

  // The settings the page has, from the module's own table (each one's name, default and what
  // it takes), in a small panel; the browser keeps the player's values, spelt as in the
  // settings file.
  const STORE = "orchard.settings";
  const kept = (() => {
    try {
      const stored = JSON.parse(localStorage.getItem(STORE) || "{}");
      return stored && typeof stored === "object" ? stored : {};
    } catch (e) { return {}; } // none kept, or no storage: the defaults
  })();
  function keep(name, text) {
    kept[name] = text;
    try { localStorage.setItem(STORE, JSON.stringify(kept)); } catch (e) { }
  }
  const panel = document.querySelector("#settings > div");
  const settingInputs = new Map(); // by the setting's name
  let settingRows = null;
  function setting(name, text) {
    const texts = current._web_setting_texts(); // ccall would wait while the program sleeps
    current.stringToUTF8(name, texts, 64);
    current.stringToUTF8(text, texts + 64, 64);
    return current._web_setting() === 1;
  }
  function showSetting(name, text) {
    const input = settingInputs.get(name);
    if (!input) return;
    if (input.type === "checkbox") input.checked = text === "true";
    else input.value = text;
  }
  function settingInput(row) {
    const input = document.createElement("input");
    input.name = input.id = row.name;
    input.title = row.help;
    const range = /^(\d+)-(\d+)$/.exec(row.values);
    if (row.switch) input.type = "checkbox";
    else if (range) Object.assign(input, { type: "range", min: range[1], max: range[2], step: 1 });
    input.addEventListener("input", () => {
      const text = input.type === "checkbox" ? String(input.checked) : input.value;
      if (current && setting(row.name, text)) keep(row.name, text);
    });
    return input;
  }
  function makePanel() {
    settingRows = JSON.parse(current.UTF8ToString(current._web_settings_rows()));
    for (const row of settingRows) {
      const label = document.createElement("label"), input = settingInput(row);
      const words = row.name.replace(/-/g, " ");
      if (row.switch) label.append(input, words);
      else label.append(words, input);
      panel.append(label);
      settingInputs.set(row.name, input);
    }
  }
  function applySettings() {
    if (!settingRows) makePanel();
    for (const row of settingRows) {
      let text = row.name in kept ? String(kept[row.name]) : row.default;
      if (!setting(row.name, text)) setting(row.name, text = row.default);
      showSetting(row.name, text);
    }
  }

  // The screen as the program drew it, and the canvas that shows it: drawn at a
  // whole multiple of its size with crisp pixels, which the browser then scales to the box the
  // module places it in.
  const small = document.createElement("canvas"); // the screen's size, once the module says
  const smallContext = small.getContext("2d");
  // Desynchronized: the canvas hands each new screen straight to the browser's display
  // compositor, not through the page's own (a commit of the page for every screen cost the
  // compositor thread about as much as the drawing itself).
  const context = canvas.getContext("2d", { desynchronized: true });
  let image = null;
  function redraw(boxes) {
    if (!image) return;
    const across = canvas.width / small.width, down = canvas.height / small.height;
    context.imageSmoothingEnabled = false;
    // Every box into the small canvas first: the large one then takes one copy of it, not one
    // for each box.
    const parts = boxes || [[0, 0, small.width, small.height]];
    for (const [x, y, w, h] of parts) smallContext.putImageData(image, 0, 0, x, y, w, h);
    for (const [x, y, w, h] of parts)
      context.drawImage(small, x, y, w, h, x * across, y * down, w * across, h * down);
  }
  function layout() {
    if (!current) return;
    const area = screen.getBoundingClientRect(); // in CSS pixels, not always whole ones
    const place = current._web_letterbox(area.width, area.height) >> 3;
    const [left, top, width, height] = current.HEAPF64.subarray(place, place + 4);
    Object.assign(canvas.style, {
      left: left + "px", top: top + "px", width: width + "px", height: height + "px" });
    const ratio = window.devicePixelRatio || 1;
    const across = Math.max(1, Math.ceil(width * ratio / small.width - 0.001));
    const down = Math.max(1, Math.ceil(height * ratio / small.height - 0.001));
    if (canvas.width !== small.width * across || canvas.height !== small.height * down) {
      canvas.width = small.width * across;
      canvas.height = small.height * down;
      redraw();
    }
  }
  new ResizeObserver(layout).observe(screen); // the window, full screen, the bar beside it
  // The display's pixels per CSS pixel change on their own too (the window moved to another
  // monitor): heard for the ratio of now, and again for each new one.
  function followRatio() {
    matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)").addEventListener(
      "change", () => { layout(); followRatio(); }, { once: true });
  }
  followRatio();

  // The speaker: a square wave (the browser's own is band-limited) at the gain the module
  // gives, faded over its time. Sound may start only after a key or a touch; after a silence
  // the sound stops running until the next tone.
  let audio = null, oscillator = null, gain = null, tone = { gain: 0, fade: 0 }; // silent until the module says
  let quiet = 0;
  function startAudio() {
    if (audio) {
      if (audio.state === "suspended" && tone.gain > 0) audio.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    // A key the browser takes for no gesture (Alt, Shift, Escape) would make a context that may
    // not start: the next key or touch makes it.
    if (!Context || (navigator.userActivation && !navigator.userActivation.isActive)) return;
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
    const now = audio.currentTime;
    clearTimeout(quiet);
    if (tone.gain > 0) {
      if (audio.state === "suspended") audio.resume().catch(() => {});
      oscillator.frequency.setValueAtTime(tone.hertz, now);
    } else {
      quiet = setTimeout(() => audio.suspend().catch(() => {}), tone.quiet);
    }
    gain.gain.setTargetAtTime(tone.gain, now, tone.fade / 3);
  }
  for (const gesture of ["click", "keydown", "touchend"])
    window.addEventListener(gesture, startAudio, true);

  // The program waiting sleeps until the module wakes it.
  let wake = null;
  function woken() {
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  function download(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  let noticeTimer = 0, facts = { noticeMs: 0, keys: {} }; // the module's, once it runs
  function say(text) {
    notice.textContent = text;
    clearTimeout(noticeTimer);
    if (facts.noticeMs) noticeTimer = setTimeout(() => { notice.textContent = ""; }, facts.noticeMs);
  }

  let shot = null;
  const pauseButton = document.getElementById("pause");
  const soundButton = document.getElementById("sound");
  function showSoundTitle() {
    if (!facts.keys.mute) return; // told once the module runs
    const muted = soundButton.getAttribute("aria-pressed") === "true";
    soundButton.title = (muted ? "Sound on (" : "Sound off (") + facts.keys.mute + ")";
  }
  const orchard = {
    show(rgba, boxes, count) {
      if (!image || image.data.buffer !== current.HEAPU8.buffer) {
        const bytes = small.width * small.height * 4;
        image = new ImageData(new Uint8ClampedArray(current.HEAPU8.buffer, rgba, bytes),
          small.width, small.height);
      }
      const parts = [];
      for (let i = 0; i < count; ++i)
        parts.push(Array.from(current.HEAP32.subarray((boxes >> 2) + i * 4, (boxes >> 2) + i * 4 + 4)));
      redraw(parts);
      if (!window.orchardShown) {
        window.orchardShown = performance.now();
        performance.mark("orchard-first-picture");
      }
      window.orchardScreens = (window.orchardScreens || 0) + 1;
      window.orchardPicture = image; // what the screen shows, for the curious
    },
    tone(level, hertz, fade, quietMs) {
      tone = { gain: level, hertz, fade, quiet: quietMs };
      speaker();
    },
    state(title, paused, muted) {
      document.title = title;
      canvas.classList.toggle("paused", paused);
      pauseButton.setAttribute("aria-pressed", String(paused));
      pauseButton.textContent = paused ? "go on" : "pause";
      soundButton.setAttribute("aria-pressed", String(muted));
      soundButton.textContent = muted ? "sound off" : "sound on";
      showSoundTitle();
    },
    settingChanged(name, text) {
      keep(name, text);
      showSetting(name, text);
    },
    fullscreen,
    // The screenshot as the module scales it, row by row, never the canvas the browser smooths.
    shotBegin(width, height) {
      shot = new ImageData(width, height);
    },
    shotRow(y, rgba) {
      const length = shot.width * 4;
      shot.data.set(current.HEAPU8.subarray(rgba, rgba + length), y * length);
    },
    shotEnd(name) {
      const picture = document.createElement("canvas");
      picture.width = shot.width;
      picture.height = shot.height;
      picture.getContext("2d").putImageData(shot, 0, 0);
      shot = null;
      picture.toBlob((blob) => download(blob, name), "image/png");
    },
    download(path, name, type) {
      const bytes = current.FS.readFile(path);
      current.FS.unlink(path);
      download(new Blob([bytes], { type }), name);
    },
    wake: woken,
    // The loop's notice over the picture, or none (its time is the loop's).
    notice(text) {
      clearTimeout(noticeTimer);
      notice.textContent = text;
    },
    // A game played to its end, as a replay file's bytes: the latest is kept for the page.
    gameOver(bytes, count) {
      window.orchardLastGame = { bytes, count };
    },
    sleep(ms) {
      // Whole milliseconds, rounded up: a timer of 49.4 ms fires after 49, before the tick the
      // program waits for, and it would only sleep again for the rest.
      return new Promise((r) => setTimeout(r, Math.ceil(ms)));
    },
    async waitForEvent() {
      await new Promise((r) => { wake = r; });
      await pictures; // the next screen's picture may still be on its way
    },
    ended() {
      ended.hidden = false;
      return new Promise(() => {}); // this program is over; "Play again" starts another
    },
  };

  // Full screen, with the older prefixed names some browsers still have; on a phone it asks for
  // landscape, which a browser may refuse.
  function fullscreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      Promise.resolve((document.exitFullscreen || document.webkitExitFullscreen).call(document))
        .catch(() => {});
    } else if (request) {
      Promise.resolve(request.call(root, { navigationUI: "hide" })).then(() => {
        if (matchMedia("(pointer: coarse)").matches && window.screen.orientation && window.screen.orientation.lock)
          window.screen.orientation.lock("landscape").catch(() => {});
      }, () => say("This browser keeps full screen to itself here"));
    } else {
      say("No full screen here: add the page to the home screen to play on the whole screen");
    }
  }
  document.getElementById("fullscreen").addEventListener("click", fullscreen);
  pauseButton.addEventListener("click", () => { if (current) current._web_pause(); });
  soundButton.addEventListener("click", () => { if (current) current._web_mute(); });

  // Keys: the module says which it keeps from the browser. While a control has the focus the
  // browser keeps them all (Tab, Enter and Space reach and press the buttons); a slider's keys
  // are the slider's alone (its arrows are no game's keys).
  function name(key, code) {
    const names = current._web_key_names();
    current.stringToUTF8(key, names, 64);
    current.stringToUTF8(code, names + 64, 64);
  }
  const onControl = () => document.activeElement && document.activeElement !== document.body &&
    document.activeElement.matches("button, input, select, textarea, summary, a");
  const ownKeys = () => document.activeElement &&
    document.activeElement.matches("input[type=range], input[type=text], select, textarea");
  window.addEventListener("keydown", (e) => {
    if (!current || ownKeys()) return;
    name(e.key, e.code);
    const keep = current._web_key_pressed(e.shiftKey, e.ctrlKey, e.altKey,
      e.getModifierState("CapsLock"), e.getModifierState("NumLock"), e.repeat,
      e.timeStamp || performance.now());
    if (keep && !onControl()) e.preventDefault();
  });
  window.addEventListener("keyup", (e) => {
    if (!current || ownKeys()) return;
    name(e.key, e.code);
    current._web_key_released();
  });
  window.addEventListener("visibilitychange", () => {
    if (current) document.hidden ? current._web_hidden() : current._web_shown();
  });
  window.addEventListener("blur", () => { if (current) current._web_focus(0); });
  window.addEventListener("focus", () => { if (current) current._web_focus(1); });

  // The command keys, for screens without a keyboard; a tap before the program runs is kept
  // until it does.
  let tapped = [];
  function type(key) {
    if (!current) {
      tapped.push(key);
      return;
    }
    name(key, "Key" + key.toUpperCase());
    current._web_key_pressed(false, false, false, false, false, false, performance.now());
    current._web_key_released();
  }
  for (const button of document.querySelectorAll("#bar button[data-key]"))
    button.addEventListener("click", () => type(button.dataset.key));

  // The pointer, or a finger, anywhere on the page: the module finds the column under it, or
  // the nearest edge's beyond the picture. A pressed pointer keeps steering wherever it goes.
  function pointer(e) {
    if (!current) return;
    const box = screen.getBoundingClientRect();
    current._web_pointer(e.clientX - box.left, e.clientY - box.top, box.width, box.height);
  }
  window.addEventListener("pointermove", pointer);
  window.addEventListener("pointerdown", (e) => {
    pointer(e);
    if (e.pointerType === "mouse" && !e.target.closest("#bar, #ended") && e.target.setPointerCapture)
      try { e.target.setPointerCapture(e.pointerId); } catch (error) { }
  });
  // A finger on the picture neither scrolls nor zooms, nor selects, nor opens a menu.
  window.addEventListener("contextmenu", (e) => { if (!e.target.closest("#bar")) e.preventDefault(); });
  // Safari's own pinch, which older ones let zoom whatever touch-action says.
  document.addEventListener("gesturestart", (e) => e.preventDefault());

  // Game controllers: while one is connected, each animation frame hands the module every pad's
  // buttons and axes as the browser gives them (its "standard" layout); the module knows which
  // is which. A pad gone is said once, and with none left the polling stops.
  let padsPolling = 0, padsSeen = new Set();
  function pollPads() {
    const seen = new Set();
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      if (!current) continue;
      let pressed = 0;
      pad.buttons.forEach((button, i) => { if (button.pressed && i < 31) pressed |= 1 << i; });
      const axes = current._web_gamepad_axes(), count = Math.min(pad.axes.length, 16);
      current.HEAPF64.set(pad.axes.slice(0, count), axes >> 3);
      current._web_gamepad(pad.index, pressed, axes, count);
    }
    for (const index of padsSeen) if (!seen.has(index) && current) current._web_gamepad_gone(index);
    padsSeen = seen;
    padsPolling = seen.size ? requestAnimationFrame(pollPads) : 0;
  }
  window.addEventListener("gamepadconnected", () => {
    if (!padsPolling && navigator.getGamepads) padsPolling = requestAnimationFrame(pollPads);
  });

  // A program: a new module, from its load state, with the pictures in its current folder.
  // It starts with the home picture alone; `pictures` settles once the others are there too.
  let current = null, pictures = null;
  function play() {
    ended.hidden = true;
    current = null;
    const args = document.body.dataset.keys === "lower" ? ["lower"] : [];
    // A game shared as a link: the page's address with "#replay=" and the file in base64url.
    const shared = /^#replay=([A-Za-z0-9_-]+)$/.exec(location.hash);
    if (shared) args.push("replay=" + shared[1]);
    pictures = window.orchardLoading.start(PICTURES, {
      arguments: args,
      orchard,
      onRuntimeInitialized() {
        current = this;
        facts = JSON.parse(current.UTF8ToString(current._web_page_facts()));
        small.width = facts.width;
        small.height = facts.height;
        document.documentElement.style.setProperty("--paused-brightness", facts.pausedBrightness);
        pauseButton.title = "Pause (" + facts.keys.pause + ")";
        document.getElementById("fullscreen").title = "Full screen (" + facts.keys.fullscreen + ")";
        showSoundTitle();
        applySettings();
        if (document.hidden) current._web_hidden();
        if (!document.hasFocus()) current._web_focus(0); // opened behind another window
        layout();
        const waiting = tapped;
        tapped = [];
        setTimeout(() => waiting.forEach(type), 0);
      },
    });
  }
  document.getElementById("again").addEventListener("click", play);
  play();
})();
