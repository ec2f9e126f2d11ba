#!/usr/bin/env node
// The web page in the other engines: Firefox (Debian's firefox-esr, over WebDriver BiDi through
// puppeteer-core) and WebKit (Debian's MiniBrowser, through WebKitWebDriver, in an X server of
// its own). One table of checks, each run in both; the site is served on 127.0.0.1 by the test
// itself, on a port of its own for each check, so that each check's page begins as a first
// visit (its own storage, service worker and cache).
//
//     node tests/engines/engines_test.js SITE_FOLDER [ENGINE...]
//
// ENGINE is firefox or webkit (both, unless named). The engines run side by side, each its
// checks one after another; the last lines are the table of each check's result in each.
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const os = require("os");
const path = require("path");

const SITE = path.resolve(process.argv[2] || "build-web/site");
const ROOT = path.resolve(__dirname, "..", "..");
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const WHITE = [255, 255, 255];
// The catch's tone: timer 2 at divisor 2712.
const CATCH_HERTZ = 1193182 / 2712;
const FIXTURE = path.join(ROOT, "tests", "web", "steered-game.orchard-replay");
const FIXTURE_COUNT = "0012";

// Before the page's scripts (the server puts it first in each page it serves, as WebKit's
// driver has no way to run a script before a page's own, nor gives the console's lines): what
// the page says went wrong (console.error, errors, rejections nobody handled), the files it
// hands the browser to save, the audio contexts it makes and the speaker's switches it tells
// their worklet.
const RECORDER = `<script>
(() => {
  const noted = window.orchardNoted = { errors: [], saved: [], contexts: [], states: [],
    switches: [] };
  const error = console.error;
  console.error = function (...args) {
    noted.errors.push("console.error: " + args.map(String).join(" "));
    return error.apply(this, args);
  };
  addEventListener("error", (e) => noted.errors.push("error: " + e.message));
  addEventListener("unhandledrejection", (e) => noted.errors.push("rejection: " + e.reason));
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    const name = this.download;
    if (name) fetch(this.href).then((r) => r.blob()).then((blob) => noted.saved.push({ name, blob }));
    return click.call(this);
  };
  const Context = window.AudioContext;
  window.AudioContext = class AudioContext extends Context {
    constructor(...args) {
      super(...args);
      noted.contexts.push(this);
      // Every state it comes to, in order: the page stops a context after a silence, so that
      // its running may be over before a look at its state.
      const states = [this.state];
      noted.states.push(states);
      this.addEventListener("statechange", () => states.push(this.state));
    }
  };
  delete window.webkitAudioContext;
  // The speaker tells its worklet each switch of the PC's speaker, with the count shown then.
  const count = () => (window.orchardPicture ? window.orchardCount() : "");
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message && message.what === "switch") noted.switches.push({ ...message, count: count() });
    return post.call(this, message, ...rest);
  };
})();
</script>`;

// In the page: the count in the screen's top left corner, in the PC's digits (font.cpp).
const DIGITS = (() => {
  const found = {};
  const drawing = fs.readFileSync(path.join(ROOT, "pc", "font.cpp"), "utf8");
  for (const match of drawing.matchAll(/^\[(\d)\]\n((?:[.#]{8}\n){8})/gm))
    found[match[1]] = match[2].split("\n").filter(Boolean).map((row) => [...row].map((c) => c === "#"));
  return found;
})();
const TEXT = `
window.orchardText = (row, column, count) => {
  const digits = ${JSON.stringify(DIGITS)};
  const d = window.orchardPicture.data;
  const white = (x, y) => d[(y * 320 + x) * 4] === 255 && d[(y * 320 + x) * 4 + 1] === 255 &&
    d[(y * 320 + x) * 4 + 2] === 255;
  let text = "";
  for (let cell = column; cell < column + count; ++cell) {
    const digit = Object.keys(digits).find((k) => digits[k].every((r, y) => r.every((ink, x) =>
      white(cell * 8 + x, row * 8 + y) === ink)));
    text += digit === undefined ? "?" : digit;
  }
  return text;
};
window.orchardCount = () => window.orchardText(0, 0, 4);`;

// The hand the Chromium tests steer with too (tests/web/steering_hand.js).
const HAND = fs.readFileSync(path.join(__dirname, "..", "web", "steering_hand.js"), "utf8");

function sixToEight(value) {
  const six = value >> 2; // the colour registers keep 6 bits of the file's 8
  return (six << 2) | (six >> 4);
}

// The picture as the screen shows it: 320 x 200 RGB, top row first, and its colour table.
function picture(name) {
  const data = fs.readFileSync(path.join(SITE, name));
  const table = [];
  for (let i = 0; i < 256; ++i)
    table.push([2, 1, 0].map((c) => sixToEight(data[54 + i * 4 + c])));
  const pixels = [];
  for (let y = 199; y >= 0; --y)
    for (let x = 0; x < 320; ++x) pixels.push(table[data[1078 + y * 320 + x]]);
  return { pixels, table };
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// The top left pixels of the blocks of one colour.
function objects(screen, colour) {
  const found = [];
  const is = (x, y) => x >= 0 && y >= 0 && same(screen[y * 320 + x], colour);
  for (let y = 0; y < 200; ++y)
    for (let x = 0; x < 320; ++x)
      if (is(x, y) && !is(x - 1, y) && !is(x, y - 1)) found.push([x, y]);
  return found;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Failure extends Error {}

function check(condition, what) {
  if (!condition) throw new Failure(what);
}

// The site on 127.0.0.1: its pages with the recorder first in their heads.
function serve() {
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
    ".wasm": "application/wasm", ".bmp": "image/bmp", ".png": "image/png", ".ico": "image/x-icon",
    ".webmanifest": "application/manifest+json", ".json": "application/json" };
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "");
    if (name === "") name = "index.html";
    const file = path.join(SITE, name);
    if (!file.startsWith(SITE + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    if (name.endsWith(".html"))
      body = body.toString().replace("<head>", "<head>" + RECORDER + "<script>" + TEXT + "</script>");
    response.writeHead(200, { "content-type": types[path.extname(name)] || "application/octet-stream",
      "cache-control": "no-cache" });
    response.end(body);
  });
  const sockets = new Set();
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: "http://127.0.0.1:" + server.address().port + "/",
    stop() { // at once, kept-alive connections and all
      for (const socket of sockets) socket.destroy();
      return new Promise((done) => server.close(() => done()));
    },
  })));
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Firefox: puppeteer-core over WebDriver BiDi, headless, a tab for each check.
class Firefox {
  static async start() {
    const puppeteer = require("puppeteer-core");
    const browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr",
      headless: true, defaultViewport: { width: 1000, height: 700 },
      // With no sound device, as on a test machine, Firefox never starts an AudioContext
      // (Chromium and WebKit run theirs on a silent one): its own stand-in device plays.
      // And a saved file opens no downloads panel, which took the focus from every later tab.
      extraPrefsFirefox: { "media.cubeb.force_mock_context": true,
        "browser.download.alwaysOpenPanel": false } });
    return new Firefox(browser);
  }

  constructor(browser) { this.browser = browser; }

  async open(url) {
    if (this.page) await this.page.close();
    this.page = await this.browser.newPage();
    // A new tab has no focus of its own once others have been opened and closed: the game in
    // it would begin paused.
    await this.page.bringToFront();
    await this.page.goto(url);
  }

  script(body, ...args) {
    return this.page.evaluate(`(async function () { ${body} }).apply(null, ${JSON.stringify(args)})`);
  }

  async press(key) { await this.page.keyboard.press(key); }

  async pointer(x, y) { await this.page.mouse.move(x, y); }

  async reload() { await this.page.reload(); }

  async end() { await this.browser.close(); }
}

// WebKit: MiniBrowser under WebKitWebDriver, in an X server of its own, one window for all.
class WebKit {
  static async start() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "orchard-webkit-"));
    const xvfb = childProcess.spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24",
      "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    const display = await new Promise((resolve) =>
      xvfb.stdio[3].once("data", (data) => resolve(":" + String(data).trim())));
    const port = await freePort();
    const driver = childProcess.spawn("WebKitWebDriver", ["--port=" + port],
      { env: { ...process.env, DISPLAY: display, TMPDIR: scratch, HOME: scratch }, stdio: "ignore" });
    const engine = new WebKit(xvfb, driver, "http://127.0.0.1:" + port, scratch);
    for (let tries = 0; ; ++tries) {
      try {
        await engine.call("GET", "/status");
        break;
      } catch (e) {
        if (tries > 100) throw e;
        await sleep(100);
      }
    }
    const session = await engine.call("POST", "/session", { capabilities: { alwaysMatch: {
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } } } });
    engine.session = "/session/" + session.sessionId;
    // A window as large as a desktop's has the focus, so the game is not paused from its start:
    // one sized 844x428 under this X server had none, and the game began paused and dimmed.
    await engine.call("POST", engine.session + "/window/rect", { width: 1024, height: 768 });
    return engine;
  }

  constructor(xvfb, driver, address, scratch) {
    Object.assign(this, { xvfb, driver, address, scratch });
  }

  async call(method, where, body) {
    const response = await fetch(this.address + where, { method,
      headers: { "content-type": "application/json" }, body: body && JSON.stringify(body) });
    const answer = await response.json();
    if (!response.ok) throw new Error(where + ": " + JSON.stringify(answer.value));
    return answer.value;
  }

  // The last page's sound contexts closed first: WebKit keeps a page's context, and its hold on
  // the sound device, until it collects the page, and a new context may not start meanwhile.
  async open(url) {
    await this.script("const noted = window.orchardNoted; return noted && Promise.all(" +
      "noted.contexts.map((c) => c.close().catch(() => {})))").catch(() => {});
    return this.call("POST", this.session + "/url", { url });
  }

  script(body, ...args) {
    return this.call("POST", this.session + "/execute/sync", { script: body, args });
  }

  press(key) {
    const value = { F12: "\uE03C", ArrowDown: "\uE015" }[key] || key;
    return this.call("POST", this.session + "/actions", { actions: [{ type: "key", id: "keys",
      actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }] });
  }

  pointer(x, y) {
    return this.call("POST", this.session + "/actions", { actions: [{ type: "pointer", id: "mouse",
      parameters: { pointerType: "mouse" },
      actions: [{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" }] }] });
  }

  reload() { return this.call("POST", this.session + "/refresh", {}); }

  async end() {
    try {
      if (this.session) await this.call("DELETE", this.session);
    } finally {
      this.driver.kill();
      this.xvfb.kill();
      fs.rmSync(this.scratch, { recursive: true, force: true });
    }
  }
}

// One page of the site in an engine, on a server of its own.
class Page {
  constructor(engine) { this.engine = engine; }

  async open(address = "index.html") {
    this.server = await serve();
    await this.engine.open(this.server.url + address);
    await this.shown();
    // Without it the game pauses: what follows would wait in vain.
    check(await this.script("return document.hasFocus()"), "the page has the focus");
  }

  async shown() {
    await this.waitFor(() => this.script("return window.orchardShown || 0"), 20, "the first screen");
  }

  script(body, ...args) { return this.engine.script(body, ...args); }

  async waitFor(condition, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) throw new Failure("waited " + seconds + " s in vain for " + what);
      await sleep(50);
    }
  }

  // What the screen shows: 64,000 RGB pixels, top row first.
  async screen() {
    const text = await this.script("const data = window.orchardPicture.data; let text = '';" +
      "for (let i = 0; i < data.length; i += 0x8000)" +
      "  text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));" +
      "return btoa(text)");
    const flat = Buffer.from(text, "base64");
    const pixels = [];
    for (let i = 0; i < flat.length; i += 4) pixels.push([flat[i], flat[i + 1], flat[i + 2]]);
    return pixels;
  }

  // Whether the screen comes to show the picture (at least that share of its pixels, where
  // objects and text may lie over it) within five seconds.
  async shows(name, share = 1) {
    const expected = picture(name).pixels;
    try {
      return await this.waitFor(async () => {
        const shown = await this.screen();
        return shown.filter((pixel, i) => same(pixel, expected[i])).length >= share * 64000;
      }, 5, name);
    } catch (e) {
      if (e instanceof Failure) return false;
      throw e;
    }
  }

  async press(key) {
    await this.engine.press(key);
    await sleep(150);
  }

  // The pointer over the middle of a screen column, at the picture's middle row.
  async pointAtColumn(column) {
    const [left, top, width, height] = await this.script("const r = document.getElementById(" +
      "'picture').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]");
    await this.engine.pointer(left + (column + 0.5) * width / 320, top + height / 2);
  }

  text(row, column, count) {
    return this.script("return window.orchardText(...arguments)", row, column, count);
  }

  title() { return this.script("return document.title"); }

  async close() {
    if (this.server) await this.server.stop();
    this.server = null;
  }
}

// The sound a key unlocked: its context came to run, and its clock went on (as only a running
// context's does). Both are looked for in what lasts: the page stops the context after half a
// second of silence, which on a loaded machine may be over between two looks at its state.
async function audioRan(page) {
  await page.waitFor(() => page.script("const states = window.orchardNoted.states[0];" +
    "return states && states.includes('running')"), 10, "the sound to run");
  await page.waitFor(() => page.script("return window.orchardNoted.contexts[0].currentTime > 0.05"),
    10, "the sound's clock");
}

// The checks, each run in every engine. What an engine cannot do is said where a check leaves
// it out or does it another way:
// - Firefox's touch emulation (hasTouch) sets the flag and sends nothing: a page's fingers
//   there would be puppeteer's own touch events, which do arrive. WebKit's driver sends touch
//   as mouse events. So no check here touches: Chromium's tests do (looks_test.py).
// - Neither engine shows the manifest it read, so installability is left to Chromium's tests
//   (offline_test.py); here the service worker and the play offline are checked.
const CHECKS = {
  async "home, instructions and credits show their pictures pixel for pixel"(page) {
    await page.open();
    check(await page.shows("start.bmp"), "the home picture");
    await page.press("i");
    check(await page.shows("Instru.bmp"), "the instructions' picture");
    await page.press("b");
    await page.press("c");
    check(await page.shows("Credits.bmp"), "the credits' picture");
  },

  async "keys lead from screen to screen"(page) {
    await page.open();
    for (const [key, shown] of [["i", "Instru.bmp"], ["b", "start.bmp"], ["c", "Credits.bmp"],
      ["b", "start.bmp"], ["ArrowDown", "wallgm.bmp"]]) {
      await page.press(key);
      check(await page.shows(shown, 0.9), key + " leads to " + shown);
    }
  },

  async "the bucket follows the pointer's column"(page) {
    await page.open();
    const bucket = picture("wallgm.bmp").table[198];
    await page.press("p");
    check(await page.shows("wallgm.bmp", 0.9), "a game");
    for (const column of [40, 200, 120]) {
      await page.pointAtColumn(column);
      await page.waitFor(async () => {
        const [first] = objects(await page.screen(), bucket);
        return first && first[0] === column && first[1] === 180;
      }, 5, "the bucket at column " + column);
    }
  },

  async "the sound runs after a key, its clock going on"(page) {
    await page.open();
    check(await page.script("return window.orchardAudioState()") === "none", "no sound before a key");
    await page.press("i");
    await audioRan(page);
  },

  async "a game with a catch's tone to its end screen and home again"(page) {
    await page.open();
    const apple = picture("wallgm.bmp").table[180];
    await page.press("p");
    check(await page.shows("wallgm.bmp", 0.9), "a game");
    await audioRan(page);
    await page.script(HAND, apple, 164, 1);
    await page.waitFor(async () => (await page.text(0, 0, 4)) === "0001", 30, "a catch counted");
    const tone = await page.waitFor(() => page.script(`
      // The game's first tone, told in the frame of the catch (the screen may not show its
      // count yet).
      const on = window.orchardNoted.switches.find((s) => s.sounding);
      if (on && !["0000", "0001"].includes(on.count)) return -1;
      return on ? on.hertz : 0`), 5, "a tone at the catch");
    check(tone !== -1, "no tone before the catch");
    check(Math.abs(tone - CATCH_HERTZ) < 0.5, "the catch's tone is " + CATCH_HERTZ.toFixed(1) +
      " Hz, not " + tone);
    await page.waitFor(() => page.shows("TheEnd.bmp", 0.95), 30, "the end screen");
    await page.script("clearInterval(window.orchardSteering)");
    const count = await page.text(15, 17, 4);
    check(count === "0001", "the end screen shows the count 0001, not " + count);
    await page.press("h");
    check(await page.shows("start.bmp"), "home again");
  },

  async "the window has the focus; pause when inactive, and not once unticked"(page) {
    await page.open();
    const paused = async () => [(await page.title()).includes("[PAUSED]"),
      await page.script("return document.getElementById('picture').classList.contains('paused')")];
    check(await page.script("return document.hasFocus()"), "the window has the focus");
    check(String(await paused()) === "false,false", "the game runs undimmed");
    // The drivers cannot take a window's focus away: the page is told it went.
    await page.script("window.dispatchEvent(new Event('blur'))");
    await page.waitFor(async () => String(await paused()) === "true,true", 5, "paused and dimmed");
    await page.script("window.dispatchEvent(new Event('focus'))");
    await page.waitFor(async () => String(await paused()) === "false,false", 5, "going on");
    await page.script("document.querySelector('#settings summary').click()");
    await page.script("document.getElementById('pause-when-inactive').click()");
    await page.script("window.dispatchEvent(new Event('blur'))");
    await sleep(300);
    check(String(await paused()) === "false,false", "unticked, the lost focus pauses nothing");
  },

  // The PNG the page hands the browser to save is read in the page (see RECORDER): neither
  // driver says where an engine's downloads go.
  async "F12 saves a PNG, the screen enlarged by whole pixels to 960x720"(page) {
    await page.open();
    await page.press("i");
    check(await page.shows("Instru.bmp"), "the instructions");
    await page.press("F12");
    await page.waitFor(() => page.script("return window.orchardNoted.saved.length"), 5, "the PNG");
    const [name, width, height, wrong] = await page.script(`
      const saved = window.orchardNoted.saved[0];
      const image = await createImageBitmap(saved.blob, { premultiplyAlpha: "none",
        colorSpaceConversion: "none" });
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const drawn = canvas.getContext("2d");
      drawn.drawImage(image, 0, 0);
      const shot = drawn.getImageData(0, 0, image.width, image.height).data;
      const screen = window.orchardPicture.data;
      let wrong = 0;
      for (let y = 0; y < image.height; ++y)
        for (let x = 0; x < image.width; ++x) {
          const from = (Math.floor(y * 200 / image.height) * 320 + Math.floor(x * 320 / image.width)) * 4;
          for (let c = 0; c < 3; ++c) if (shot[(y * image.width + x) * 4 + c] !== screen[from + c]) ++wrong;
        }
      return [saved.name, image.width, image.height, wrong];`);
    check(name.endsWith(".png"), "a .png file, not " + name);
    check(width === 960 && height === 720, "960x720, not " + width + "x" + height);
    check(wrong === 0, wrong + " pixels' colours are not their screen pixel's");
  },

  async "the settings' volume is kept after a reload"(page) {
    await page.open();
    await page.script("document.querySelector('#settings summary').click();" +
      "const v = document.getElementById('volume'); v.value = 35; v.dispatchEvent(new Event('input'))");
    await page.engine.reload();
    await page.shown();
    check(await page.script("return document.getElementById('volume').value") === "35",
      "the volume 35");
  },

  async "a replay link plays to its count 0012 on its end screen"(page) {
    const data = fs.readFileSync(FIXTURE).toString("base64url");
    await page.open("index.html#replay=" + data);
    await page.waitFor(async () => (await page.title()) === "[REPLAY] Orchard", 10, "the replay");
    await page.waitFor(() => page.shows("TheEnd.bmp", 0.95), 60, "the end screen").catch(async (e) => {
      throw new Failure(e.message + ": " + JSON.stringify(await page.script("return [document.title," +
        " document.visibilityState, document.hasFocus(), window.orchardCount(), location.hash.length]")));
    });
    const count = await page.text(15, 17, 4);
    check(count === FIXTURE_COUNT, "the end screen shows " + FIXTURE_COUNT + ", not " + count);
  },

  async "after one visit the service worker plays the site offline"(page) {
    await page.open();
    await page.waitFor(() => page.script("return navigator.serviceWorker.controller !== null"), 20,
      "the service worker");
    await page.server.stop();
    await page.engine.reload();
    await page.shown();
    check(await page.shows("start.bmp"), "the home picture offline");
    await page.press("c");
    check(await page.shows("Credits.bmp"), "and its keys");
  },
};

async function run(name, Engine) {
  const results = {};
  let engine = null;
  try {
    engine = await Engine.start();
    for (const [title, body] of Object.entries(CHECKS)) {
      if (process.env.ORCHARD_CHECK && !title.includes(process.env.ORCHARD_CHECK)) continue;
      const page = new Page(engine);
      const began = Date.now();
      try {
        await body(page);
        const errors = await page.script("return window.orchardNoted.errors");
        check(errors.length === 0, "the page reported " + JSON.stringify(errors));
        results[title] = "passed";
      } catch (e) {
        results[title] = "FAILED";
        console.log(name + ": " + title + ": " + (e instanceof Failure ? e.message : e.stack));
      } finally {
        await page.close();
      }
      console.log(`${name}: ${results[title]} in ${((Date.now() - began) / 1000).toFixed(1)} s: ${title}`);
    }
  } catch (e) {
    console.log(name + ": " + e.stack);
  } finally {
    if (engine) await engine.end().catch(() => {});
  }
  return results;
}

async function main() {
  const engines = { firefox: Firefox, webkit: WebKit };
  const chosen = process.argv.slice(3).length ? process.argv.slice(3) : Object.keys(engines);
  const results = await Promise.all(chosen.map((name) => run(name, engines[name])));
  let failed = 0;
  console.log("\n" + chosen.map((name) => name.padEnd(9)).join("") + "check");
  for (const title of Object.keys(CHECKS).filter((t) => results.some((r) => t in r))) {
    const row = results.map((r) => r[title] || "not run");
    failed += row.filter((r) => r !== "passed").length;
    console.log(row.map((r) => r.padEnd(9)).join("") + title);
  }
  const ran = results.reduce((sum, r) => sum + Object.keys(r).length, 0);
  console.log("engines: " + (ran - failed) + " passed, " +
    failed + " failed");
  process.exit(failed ? 1 : 0);
}

main();
