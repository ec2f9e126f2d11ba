// Orchard's page: what needs the DOM and Web Audio. The module (orchard.js) decides: whether the
// game is paused, what the title says, which keys it takes, where the picture lies and which
// column the pointer is over, which boxes to draw, how loud the tone is; it calls the `orchard`
// object below for what only the page can do, and the page hands it the browser's events.
"use strict";
(function () {
  const PICTURES = document.body.dataset.pictures.split(" "); // the home picture first
  // The command keys each screen takes, by its picture, in the order the page lists them: home,
  // the instructions, the credits, the game and its end.
  const SCREEN_COMMANDS = ["pice", "b", "b", "", "h"];
  const commandButtons = document.querySelectorAll("#bar button[data-key]");
  // The screen that shows this picture: its commands' buttons show, the others keep their
  // places empty.
  function showCommands(picture) {
    const takes = SCREEN_COMMANDS[PICTURES.indexOf(picture)];
    for (const button of commandButtons)
      button.classList.toggle("idle", !takes.includes(button.dataset.key));
  }
  const canvas = document.getElementById("picture");
  const screen = document.getElementById("screen");
  const ended = document.getElementById("ended");
  const bar = document.getElementById("bar");
  const notice = document.getElementById("notice");
  const pausedSign = document.getElementById("paused");
  const asking = document.getElementById("asking");
  // What a finger presses rather than steers with: the buttons, the panels and what is in them.
  const CONTROLS = "button, summary, input, label, #settings > div, #games > div, #ended, " +
    "#offer, #asking";
  const control = (target) => !!(target && target.closest && target.closest(CONTROLS));
  // What lies under the point itself: the browser gives a touch a few pixels off a button to
  // that button, as its target, and so would a finger steering beside one press it.
  const under = (e) => document.elementFromPoint(e.clientX, e.clientY) || e.target;

  // The lines over the screen (#lines): each shows with the screen it belongs to and goes once
  // another shows, so that none is left over the next: a game's offer on its end screen, a
  // refused link on the home screen the game stays at. A replay's line stays through it.
  let screenShown = PICTURES[0]; // a program starts at home
  let replayingNow = false;
  const lineScreens = new Map(); // each line shown, and the screen it came with
  const offerBox = document.getElementById("offer");
  function showLine(line) {
    line.hidden = false;
    lineScreens.set(line, screenShown);
    fitGamesPanel();
  }
  function hideLine(line) {
    line.hidden = true;
    lineScreens.delete(line);
    fitGamesPanel();
  }
  function hideLines() {
    for (const line of lineScreens.keys()) hideLine(line);
  }
  function screenChanged(picture) {
    screenShown = picture;
    for (const [line, on] of lineScreens)
      if (on !== picture && !(line === offerBox && replayingNow)) hideLine(line);
  }
  // The games' panel opens no higher than the lines, which it would hide (their buttons too).
  const gamesPanel = document.getElementById("games"), gamesBox = gamesPanel.querySelector("div");
  function fitGamesPanel() {
    gamesBox.style.maxHeight = "";
    if (!gamesPanel.open) return;
    const lines = document.getElementById("lines").getBoundingClientRect();
    const box = gamesBox.getBoundingClientRect();
    if (!lines.height || box.right <= lines.left || box.left >= lines.right ||
        box.top >= lines.bottom + 6) return;
    gamesBox.style.maxHeight = Math.max(0, box.bottom - lines.bottom - 6) + "px";
  }
  gamesPanel.addEventListener("toggle", fitGamesPanel);
  window.addEventListener("resize", fitGamesPanel);

  // The browser's storage, as untrusted as a file: what it holds is checked before use. Where
  // it cannot be read or written (full, or blocked with the cookies), what the page keeps lasts
  // as long as the page does, and the page says so once.
  const unkept = document.getElementById("unkept");
  const unstored = new Map(); // what could not be stored, by its key (null: removed)
  let storageFailed = false;
  function storageFails() {
    if (storageFailed) return;
    storageFailed = true;
    unkept.textContent = "This browser keeps nothing of this page (its storage is full or " +
      "blocked): the games and the settings last until the page is closed.";
    showLine(unkept);
  }
  const storage = {
    get(key) {
      if (unstored.has(key)) return unstored.get(key);
      try { return localStorage.getItem(key); } catch (e) { storageFails(); return null; }
    },
    set(key, text) {
      try {
        localStorage.setItem(key, text);
        unstored.delete(key);
      } catch (e) {
        unstored.set(key, text);
        storageFails();
      }
    },
    remove(key) {
      try {
        localStorage.removeItem(key);
        unstored.delete(key);
      } catch (e) {
        unstored.set(key, null);
        storageFails();
      }
    },
    // The value kept under key, or undefined for none or what is no JSON.
    read(key) {
      try { return JSON.parse(this.get(key)); } catch (e) { return undefined; }
    },
    write(key, value) { this.set(key, JSON.stringify(value)); },
  };
  const isRecord = (value) => !!value && typeof value === "object" && !Array.isArray(value);

  // The settings the page has, from the module's own table (each one's name, default and what
  // it takes), in a small panel; the browser keeps the player's values, spelt as in the
  // settings file (the module reads them as it reads that file, and takes only what is right).
  const STORE = "orchard.settings";
  const kept = {};
  {
    const stored = storage.read(STORE);
    if (isRecord(stored))
      for (const [name, text] of Object.entries(stored)) if (typeof text === "string") kept[name] = text;
  }
  function keep(name, text) {
    kept[name] = text;
    storage.write(STORE, kept);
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
    document.getElementById("settings").classList.remove("idle");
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
      let text = Object.prototype.hasOwnProperty.call(kept, row.name) ? kept[row.name] : row.default;
      if (!setting(row.name, text)) setting(row.name, text = row.default);
      showSetting(row.name, text);
    }
  }

  // The screen as the program drew it, in a canvas of the screen's own size, which the
  // browser's compositor scales to the box the module places it in, each pixel a crisp block
  // (image-rendering: pixelated), as the desktop's sharp scale does. Only the boxes that changed
  // are drawn, and the compositor takes in 64000 pixels a screen: a canvas drawn at a whole
  // multiple of the screen and scaled down smoothly took 12 times as many at one device pixel
  // a CSS pixel (42 at two), twice the compositor's time and a third more of the page's, for a
  // softer picture. Not desynchronized: with so small a canvas that saved nothing measurable.
  // Drawn through an OffscreenCanvas where the browser has one: its frames go to the display
  // compositor as they are drawn, without a frame of the page's own (its style, layout and
  // paint) for each, which took a third of the page's compositing in play.
  const surface = canvas.transferControlToOffscreen ? canvas.transferControlToOffscreen() : canvas;
  const context = surface.getContext("2d");
  // The screen's pixels, in the module's memory at imageAt: made again once that memory has
  // grown (its buffer is then another), and for each new program.
  let image = null, imageAt = 0;
  function screenImage() {
    if (!current || !imageAt) return image;
    if (!image || image.data.buffer !== current.HEAPU8.buffer) {
      const bytes = surface.width * surface.height * 4;
      image = new ImageData(new Uint8ClampedArray(current.HEAPU8.buffer, imageAt, bytes),
        surface.width, surface.height);
    }
    return image;
  }
  // While paused the picture is drawn dimmed, each level as the module says the window shows it.
  let dimmed = null, dimming = false;
  function redraw(boxes) {
    if (!screenImage()) return;
    let drawn = image;
    if (dimming) {
      if (!dimmed || dimmed.data.length !== image.data.length)
        dimmed = new ImageData(image.width, image.height);
      const levels = facts.pausedLevels, from = image.data, to = dimmed.data;
      for (let i = 0; i < from.length; i += 4) {
        to[i] = levels[from[i]], to[i + 1] = levels[from[i + 1]], to[i + 2] = levels[from[i + 2]];
        to[i + 3] = 255;
      }
      drawn = dimmed;
      boxes = null;
    }
    for (const [x, y, w, h] of boxes || [[0, 0, surface.width, surface.height]])
      context.putImageData(drawn, 0, 0, x, y, w, h);
  }
  function layout() {
    if (!current) return;
    const area = screen.getBoundingClientRect(); // in CSS pixels, not always whole ones
    const place = current._web_letterbox(area.width, area.height) >> 3;
    const [left, top, width, height] = current.HEAPF64.subarray(place, place + 4);
    Object.assign(canvas.style, {
      left: left + "px", top: top + "px", width: width + "px", height: height + "px" });
  }
  new ResizeObserver(layout).observe(screen); // the window, full screen, the bar beside it

  // The speaker (speaker.js): its context made at the first key or touch, as browsers ask, at
  // the speaker's own rate where the engine takes it.
  const Context = window.AudioContext || window.webkitAudioContext;
  // The speaker's room is fetched once the home picture is drawn, or at a key or touch before
  // then: no tone sounds sooner, and its bytes would share the line with the home picture's.
  let fetchSpeakerRoom = null;
  const speakerRoom = new Promise((resolve, reject) => {
    fetchSpeakerRoom = () => {
      fetchSpeakerRoom = null;
      fetch("speaker.wasm").then((response) => response.ok ? response.arrayBuffer()
        : Promise.reject(new Error("speaker.wasm: " + response.status))).then(resolve, reject);
    };
  });
  speakerRoom.catch(() => {}); // (no sound, then: the page plays on)
  const speaker = window.orchardSpeaker.makeSpeaker(() => {
    // A key the browser takes for no gesture (Alt, Shift, Escape) would make a context that may
    // not start: the next key or touch makes it.
    if (!Context || (navigator.userActivation && !navigator.userActivation.isActive)) return null;
    window.orchardAudioStarted = true;
    try {
      return new Context({ sampleRate: 48000 });
    } catch (e) {
      return new Context();
    }
  }, { set: (run, ms) => setTimeout(run, ms), clear: (id) => clearTimeout(id), now: () => performance.now() },
  { url: "speaker-worklet.js", wasm: speakerRoom, Node: window.AudioWorkletNode });
  window.orchardAudioState = () => (speaker.context() ? speaker.context().state : "none");
  for (const gesture of ["click", "keydown", "touchend"])
    window.addEventListener(gesture, () => {
      if (fetchSpeakerRoom) fetchSpeakerRoom();
      speaker.gesture();
    }, true);

  // The games played here: the last KEPT and the best, in the browser's storage, each as its
  // replay file's bytes in base64url (the form a link carries them in), with its count and when.
  const PROGRAM = document.body.dataset.keys === "lower" ? "orchard-lower" : "orchard";
  const KEPT = 20;
  const GAMES = "orchard.games." + PROGRAM, BEST = "orchard.best." + PROGRAM;
  const offerWords = document.getElementById("offer-words");
  const shareButton = document.getElementById("share"), linkField = document.getElementById("link");
  const watchAgain = document.getElementById("watch-again"), playOwn = document.getElementById("play-own");
  const refused = document.getElementById("refused"), bestSign = document.getElementById("best");
  const gameList = document.getElementById("game-list");
  const digits = (count) => String(count).padStart(4, "0");
  function base64url(bytes) {
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function bytesOf(text) {
    const plain = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(plain, (c) => c.charCodeAt(0));
  }
  // A game as the storage holds it, if it is one: when it was played (a moment a date can
  // hold), its count, and its file in base64url. Anything else is no game, and left out.
  function gameOf(value) {
    if (!isRecord(value)) return null;
    const { at, count, data } = value;
    if (typeof at !== "number" || Number.isNaN(new Date(at).getTime())) return null;
    if (!Number.isInteger(count) || count < 0) return null;
    if (typeof data !== "string" || !/^[A-Za-z0-9_-]+$/.test(data)) return null;
    return { at, count, data };
  }
  const shelf = {
    games() {
      const games = storage.read(GAMES);
      return Array.isArray(games) ? games.map(gameOf).filter((game) => game) : [];
    },
    best() { return gameOf(storage.read(BEST)); },
    game(bytes, count) {
      const entry = { at: Date.now(), count, data: base64url(bytes) };
      const best = this.best();
      storage.write(GAMES, [entry].concat(this.games()).slice(0, KEPT));
      if (!best || count > best.count) storage.write(BEST, entry);
      showGames();
      offer("This game: " + digits(count), [shareButton, videoButton], entry);
      return best ? best.count : -1;
    },
    remove(entry) {
      storage.write(GAMES, this.games().filter((g) => g.at !== entry.at));
      const best = this.best();
      if (best && best.at === entry.at) {
        const rest = this.games().sort((a, b) => b.count - a.count);
        if (rest.length) storage.write(BEST, rest[0]);
        else storage.remove(BEST);
      }
      showGames();
    },
  };
  const linkOf = (entry) => location.origin + location.pathname + "#replay=" + entry.data;
  let offered = null, replayCount = 0;
  // The line of the game just played, shared or watched, with the buttons that go with it.
  function offer(words, buttons, entry) {
    offered = entry || null;
    offerWords.textContent = words;
    for (const button of [shareButton, watchAgain, playOwn, videoButton, shareVideo])
      button.hidden = !buttons.includes(button);
    linkField.hidden = true;
    showLine(offerBox);
  }
  function share(entry) {
    if (entry !== offered) offer("This game: " + digits(entry.count), [shareButton, videoButton], entry);
    const link = linkOf(entry);
    if (navigator.share) {
      navigator.share({ title: "A game of Orchard: " + digits(entry.count), url: link }).catch(() => {});
      return;
    }
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    linkField.value = link;
    linkField.hidden = false;
    linkField.select();
    fitGamesPanel();
  }
  shareButton.addEventListener("click", () => { if (offered) share(offered); });
  // A game's video, by its maker (video/video.js, fetched the first time a player asks for one);
  // its words follow the game's.
  const videoButton = document.getElementById("video"), shareVideo = document.getElementById("share-video");
  let videoMaker = null;
  function video(entry) {
    if (entry !== offered) offer("This game: " + digits(entry.count), [shareButton, videoButton], entry);
    const words = offerWords.textContent, view = { share: shareVideo, offered: () => offered === entry,
      say(text) { if (view.offered()) offerWords.textContent = words + ". " + text; fitGamesPanel(); } };
    videoMaker = videoMaker || new Promise((loaded, failed) => document.head.append(Object.assign(
      document.createElement("script"), { src: "video/video.js", onload: loaded, onerror: failed })));
    videoMaker.then(() => window.orchardVideo.make(bytesOf(entry.data), named(entry), view), () => {
      videoMaker = null;
      view.say("Its video cannot be made: its maker could not be loaded.");
    });
  }
  videoButton.addEventListener("click", () => { if (offered) video(offered); });
  function replayOver() {
    offer("End of the replay: " + digits(replayCount), [watchAgain, playOwn]);
  }
  // A game to watch, by its link: the page plays it from the start. watching: the file it came
  // in, for the words if it cannot be played (none: a link).
  let watching = null, linkFile = null; // linkFile: the program's
  function watch(data, file) {
    watching = file || null;
    if (location.hash === "#replay=" + data) play();
    else location.hash = "#replay=" + data; // hashchange plays it
  }
  window.addEventListener("hashchange", play);
  watchAgain.addEventListener("click", play);
  playOwn.addEventListener("click", () => {
    history.replaceState(null, "", location.pathname + location.search);
    play();
  });
  function refuse(file, why) {
    refused.textContent = (file ? "The file “" + file.name + "”" : "This link's game") +
      " cannot be played here: " + why + ".";
    showLine(refused);
  }
  function named(entry) {
    const at = new Date(entry.at), two = (n) => String(n).padStart(2, "0");
    return PROGRAM + "-" + at.getFullYear() + two(at.getMonth() + 1) + two(at.getDate()) + "-" +
      two(at.getHours()) + two(at.getMinutes()) + two(at.getSeconds()) + ".orchard-replay";
  }
  function button(words, act) {
    const made = document.createElement("button");
    made.textContent = words;
    made.addEventListener("click", act);
    return made;
  }
  function showGames() {
    const best = shelf.best();
    bestSign.classList.toggle("none", !best);
    bestSign.querySelector("b").textContent = digits(best ? best.count : 0);
    const games = shelf.games();
    if (best && !games.some((g) => g.at === best.at)) games.push(best);
    gameList.replaceChildren(...games.map((entry) => {
      const item = document.createElement("li"), count = document.createElement("b");
      count.textContent = digits(entry.count);
      const when = document.createElement("time");
      when.dateTime = new Date(entry.at).toISOString();
      when.textContent = new Date(entry.at).toLocaleString();
      item.append(count, " ", when, best && entry.at === best.at ? " (best)" : "",
        button("watch", () => watch(entry.data)), button("share", () => share(entry)),
        button("video", () => video(entry)),
        button("download", () => download(new Blob([bytesOf(entry.data)],
          { type: "application/octet-stream" }), named(entry))),
        button("delete", () => shelf.remove(entry)));
      return item;
    }));
    fitGamesPanel();
  }
  // A replay file opened or dropped onto the page is watched; one larger than any replay file
  // is refused unread, once the module has said how large one may be.
  const factsKnown = [];
  // The words the desktop says of a file over the limit: "larger than 1 MB".
  const tooLarge = () => "larger than " + facts.replayMostBytes / (1 << 20) + " MB";
  function watchFile(file) {
    if (!file) return;
    const look = () => {
      if (file.size > facts.replayMostBytes) refuse(file, tooLarge());
      else file.arrayBuffer().then((data) => watch(base64url(new Uint8Array(data)), file), () => {});
    };
    if (facts.replayMostBytes) look();
    else factsKnown.push(look);
  }
  const fileInput = document.getElementById("file");
  document.getElementById("open").addEventListener("click", () => fileInput.click());
  fileInput.addEventListener("change", () => watchFile(fileInput.files[0]));
  window.addEventListener("dragover", (e) => e.preventDefault());
  window.addEventListener("drop", (e) => {
    e.preventDefault();
    watchFile(e.dataTransfer && e.dataTransfer.files[0]);
  });
  showGames();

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
      imageAt = rgba;
      const parts = [];
      for (let i = 0; i < count; ++i)
        parts.push(Array.from(current.HEAP32.subarray((boxes >> 2) + i * 4, (boxes >> 2) + i * 4 + 4)));
      redraw(parts);
      if (!window.orchardShown) {
        window.orchardShown = performance.now();
        if (fetchSpeakerRoom) fetchSpeakerRoom();
        performance.mark("orchard-first-picture");
      }
      window.orchardScreens = (window.orchardScreens || 0) + 1;
      window.orchardPicture = image; // what the screen shows, for the curious
    },
    speakerSwitched(pc, sounding, hertz) {
      speaker.switched(pc, sounding, hertz);
    },
    speakerLevel(level) {
      speaker.set(level);
    },
    state(title, paused, muted, replaying) {
      document.title = title;
      if (replayingNow && !replaying) replayOver();
      replayingNow = replaying;
      canvas.classList.toggle("paused", paused);
      if (dimming !== paused) {
        dimming = paused;
        redraw();
      }
      pausedSign.hidden = !paused;
      // Each button says what a tap on it does, after a sign of its own.
      pauseButton.setAttribute("aria-pressed", String(paused));
      pauseButton.lastChild.textContent = paused ? " go on" : " pause";
      pauseButton.firstChild.textContent = paused ? "▶" : "❚❚";
      soundButton.setAttribute("aria-pressed", String(muted));
      soundButton.lastChild.textContent = muted ? " sound on" : " sound off";
      showSoundTitle();
    },
    // The screen now shows this picture: its commands' buttons show, the others keep their
    // places empty.
    screen(picture) {
      if (!PICTURES.includes(picture)) return;
      showCommands(picture);
      screenChanged(picture);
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
      const bytes = current.FS_readFile(path);
      current.FS_unlink(path);
      download(new Blob([bytes], { type }), name);
    },
    wake: woken,
    pointerWanted: handPointer,
    // The loop's notice over the picture, or none (its time is the loop's).
    notice(text) {
      clearTimeout(noticeTimer);
      notice.textContent = text;
    },
    // A game played to its end, as a replay file's bytes: kept, offered to share, and the
    // best count before it given back (-1 when there was none).
    gameOver(bytes, count) {
      return shelf.game(bytes, count);
    },
    // The game of the page's address plays, or cannot.
    replaying(count) {
      replayCount = count;
      offer("Replay: " + digits(count), []);
    },
    replayRefused(why) {
      refuse(linkFile, why);
    },
    sleep(ms) {
      // Whole milliseconds, rounded up: a timer of 49.4 ms fires after 49, before the tick the
      // program waits for, and it would only sleep again for the rest. What wakes a wait for an
      // event ends it sooner (a key at the end screen, while its notice shows): the program
      // looks at what came, and sleeps again for the rest if it must.
      return new Promise((r) => {
        const done = () => {
          clearTimeout(timer);
          if (wake === done) wake = null;
          r();
        };
        const timer = setTimeout(done, Math.ceil(ms));
        wake = done;
      });
    },
    async waitForEvent() {
      await new Promise((r) => { wake = r; });
      await pictures; // the next screen's picture may still be on its way
    },
    ended() {
      // This program is over: nothing reaches it again, and the buttons go with it, so that
      // "Play again", which starts another, is all there is to press.
      current = null;
      over = true;
      hideLines();
      bar.hidden = true;
      asking.hidden = pausedSign.hidden = true;
      ended.hidden = false;
      return new Promise(() => {});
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
  pauseButton.addEventListener("click", () => when(() => current._web_pause()));
  soundButton.addEventListener("click", () => when(() => current._web_mute()));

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
  function keyDown(e, late) {
    handsUsedAt = performance.now();
    name(e.key, e.code);
    const keep = current._web_key_pressed(e.shiftKey, e.ctrlKey, e.altKey,
      e.getModifierState("CapsLock"), e.getModifierState("NumLock"), e.repeat,
      late ? performance.now() : e.timeStamp || performance.now());
    if (keep && !onControl()) e.preventDefault();
  }
  function keyUp(e) {
    name(e.key, e.code);
    current._web_key_released();
  }
  window.addEventListener("keydown", (e) => {
    if (!ownKeys()) when((late) => keyDown(e, late));
  });
  window.addEventListener("keyup", (e) => {
    if (!ownKeys()) when(() => keyUp(e));
  });
  window.addEventListener("visibilitychange", () => {
    if (current) document.hidden ? current._web_hidden() : current._web_shown();
  });
  window.addEventListener("blur", () => { if (current) current._web_focus(0); });
  window.addEventListener("focus", () => { if (current) current._web_focus(1); });

  // The command keys, for screens without a keyboard.
  function type(key) {
    name(key, "Key" + key.toUpperCase());
    current._web_key_pressed(false, false, false, false, false, false, performance.now());
    current._web_key_released();
  }
  for (const button of commandButtons)
    button.addEventListener("click", () => {
      if (button.dataset.key === "e") ask();
      else when(() => type(button.dataset.key));
    });

  // Exit ends the program, which nothing brings back: its button asks first (the key, as on
  // the desktop, does not).
  function ask() {
    asking.hidden = false;
    document.getElementById("leave-no").focus();
  }
  document.getElementById("leave-yes").addEventListener("click", () => {
    asking.hidden = true;
    when(() => type("e"));
  });
  document.getElementById("leave-no").addEventListener("click", () => { asking.hidden = true; });

  // The panels and the question close on Escape, and on a tap or a click anywhere else.
  const panels = [document.getElementById("settings"), document.getElementById("games")];
  function closeAll(outside) {
    let closed = false;
    for (const open of panels.filter((p) => p.open && !(outside && p.contains(outside)))) {
      open.open = false;
      closed = true;
    }
    if (!asking.hidden && !(outside && asking.contains(outside))) {
      asking.hidden = true;
      closed = true;
    }
    return closed;
  }
  window.addEventListener("pointerdown", (e) => closeAll(under(e)), true);
  window.addEventListener("keydown", (e) => {
    if (e.key === "Escape" && closeAll(null)) {
      e.preventDefault();
      e.stopImmediatePropagation(); // the game's keys are not the panel's
    }
  }, true);

  // The pointer, or a finger, anywhere on the page: the module finds the column under it, or
  // the nearest edge's beyond the picture. A pressed pointer keeps steering wherever it goes.
  // A move is only noted: its last place is handed over when the program looks (a game does,
  // once a frame), so twenty moves a second cost the page no call into the module.
  let pointerAt = null;
  function pointer(e) {
    pointerAt = [e.clientX, e.clientY];
    handsUsedAt = e.timeStamp;
  }
  function handPointer() {
    if (!pointerAt || !current) return;
    const box = screen.getBoundingClientRect();
    current._web_pointer(pointerAt[0] - box.left, pointerAt[1] - box.top, box.width, box.height);
    pointerAt = null;
  }
  // A pointer pressed on a control is the control's until it lets go: a finger sliding the
  // volume moves no bucket.
  const onControls = new Set();
  window.addEventListener("pointermove", (e) => {
    if (!onControls.has(e.pointerId)) pointer(e);
  });
  for (const kind of ["pointerup", "pointercancel"])
    window.addEventListener(kind, (e) => onControls.delete(e.pointerId));
  window.addEventListener("pointerdown", (e) => {
    if (control(under(e))) {
      onControls.add(e.pointerId);
      return;
    }
    pointer(e);
    if (e.pointerType === "mouse" && !e.target.closest("#bar, #ended") && e.target.setPointerCapture)
      try { e.target.setPointerCapture(e.pointerId); } catch (error) { }
  });
  // A finger that lands beside a button steers, and presses nothing: kept from the browser, its
  // touch makes no click.
  window.addEventListener("touchstart", (e) => {
    if (e.cancelable && Array.from(e.changedTouches).some((touch) => !control(under(touch))))
      e.preventDefault();
  }, { passive: false });
  // A finger on the picture neither scrolls nor zooms, nor selects, nor opens a menu.
  window.addEventListener("contextmenu", (e) => { if (!e.target.closest("#bar")) e.preventDefault(); });
  // Safari's own pinch, which older ones let zoom whatever touch-action says.
  document.addEventListener("gesturestart", (e) => e.preventDefault());

  // Game controllers. A browser shows a page its pads only while the page listens for them
  // (gamepadconnected), and Chromium, for as long as a page listens, reads every device 250
  // times a second on a thread of its own, with no pad there too: about 0.8 % of a core, a
  // quarter of what the game's play costs. So the page listens for LOOK_MS in every
  // LOOK_EVERY_MS, which finds a pad used here before, and a new one whose button is held
  // meanwhile (a browser shows a new pad only once one of its buttons is pressed). Each look
  // costs the browser as much again as its 50 ms of reading (it starts and stops reading the
  // devices), so none is made while the mouse, a finger or the keys have been in use within
  // HANDS_BUSY_MS: a hand on them holds no pad. While one is connected, each animation frame
  // hands the module every pad's buttons and axes as the browser gives them (its "standard"
  // layout); the module knows which is which. A pad gone is said once, and with none left the
  // page goes back to looking.
  const LOOK_MS = 50, LOOK_EVERY_MS = 2000, HANDS_BUSY_MS = 2000;
  let padsPolling = 0, padsSeen = new Set(), looking = 0, handsUsedAt = -Infinity;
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
    if (seen.size) {
      padsPolling = requestAnimationFrame(pollPads);
    } else {
      padsPolling = 0;
      stopListening(); // the browser reads its devices no more
    }
  }
  function padFound() {
    clearTimeout(looking);
    if (!padsPolling) padsPolling = requestAnimationFrame(pollPads);
  }
  function stopListening() {
    window.removeEventListener("gamepadconnected", padFound);
    looking = setTimeout(lookForPads, LOOK_EVERY_MS - LOOK_MS);
  }
  function lookForPads() {
    if (performance.now() - handsUsedAt < HANDS_BUSY_MS) {
      looking = setTimeout(lookForPads, LOOK_EVERY_MS);
      return;
    }
    window.addEventListener("gamepadconnected", padFound);
    looking = setTimeout(() => {
      // A pad the browser showed before the page listened comes with no event.
      if (Array.from(navigator.getGamepads()).some((pad) => pad && pad.connected)) padFound();
      else stopListening();
    }, LOOK_MS);
  }
  if (navigator.getGamepads) lookForPads();

  // A program: a new module, from its load state, with the pictures in its current folder.
  // It starts with the home picture alone; `pictures` settles once the others are there too.
  let current = null, pictures = null, programs = 0;
  let waiting = [], over = false;

  // What the player does while a program loads (keys, taps, the pointer) waits for it, in
  // order; what was done before this script ran too, as the page's head kept it. Once a
  // program has ended nothing waits: only "Play again" acts.
  function when(act) {
    if (current && !waiting.length) act(false);
    else if (!over) waiting.push(act);
  }
  for (const e of window.orchardEarly.splice(0)) {
    if (e.type === "click" || e.type === "keydown") { // while it still counts as one
      if (fetchSpeakerRoom) fetchSpeakerRoom();
      speaker.gesture();
    }
    const pressed = e.type === "click" && e.target.closest && e.target.closest("button");
    if (e.type === "keydown") when((late) => keyDown(e, late));
    else if (e.type === "keyup") when(() => keyUp(e));
    else if (e.type.startsWith("pointer")) { if (!control(under(e))) pointer(e); }
    else if (pressed && pressed.dataset.key === "e") ask();
    else if (pressed && pressed.dataset.key) when(() => type(pressed.dataset.key));
    else if (pressed === pauseButton) when(() => current._web_pause());
    else if (pressed === soundButton) when(() => current._web_mute());
  }
  window.orchardEarlyDone();

  function play() {
    ended.hidden = true;
    bar.hidden = false;
    showCommands(PICTURES[0]); // until it shows another screen
    current = null;
    over = false;
    const args = document.body.dataset.keys === "lower" ? ["lower"] : [];
    // A game shared as a link: the page's address with "#replay=" and the file in base64url,
    // handed to the module as a file of its own (an argument is copied onto its stack, which a
    // long link would overflow). One longer than any replay file's is refused unread; the
    // module says when any other is no game it can play.
    const link = location.hash.startsWith("#replay=") ? location.hash.slice(8) : null;
    linkFile = watching;
    watching = null;
    for (const line of [offerBox, refused]) hideLine(line); // the storage's word stays its time
    screenShown = PICTURES[0];
    replayingNow = false;
    // A program started while another runs (a game to watch) takes its place: the one before
    // is heard no more and never wakes again, and its speaker is silenced.
    const generation = ++programs;
    const waits = ["sleep", "waitForEvent", "ended"];
    const its = {};
    for (const [name, call] of Object.entries(orchard))
      its[name] = (...given) => generation === programs ? call(...given)
        : waits.includes(name) ? new Promise(() => {}) : -1;
    speaker.reset();
    pictures = window.orchardLoading.start(PICTURES, {
      arguments: args,
      orchard: its,
      onRuntimeInitialized() {
        if (generation !== programs) return;
        current = this;
        facts = JSON.parse(current.UTF8ToString(current._web_page_facts()));
        if (surface.width !== facts.width || surface.height !== facts.height) {
          surface.width = facts.width;
          surface.height = facts.height;
          image = null;
        }
        for (const look of factsKnown.splice(0)) look();
        if (link !== null) {
          const bytes = Math.floor(link.replace(/=+$/, "").length * 3 / 4); // 4 letters, 3 bytes
          if (bytes > facts.replayMostBytes) refuse(linkFile, tooLarge());
          else current.FS_writeFile(facts.replayLinkFile, link);
        }
        pauseButton.title = "Pause (" + facts.keys.pause + ")";
        document.getElementById("fullscreen").title = "Full screen (" + facts.keys.fullscreen + ")";
        showSoundTitle();
        applySettings();
        if (document.hidden) current._web_hidden();
        if (!document.hasFocus()) current._web_focus(0); // opened behind another window
        layout();
        setTimeout(() => {
          while (generation === programs && waiting.length) waiting.shift()(true);
        }, 0);
      },
    });
  }
  document.getElementById("again").addEventListener("click", play);
  play();
})();
