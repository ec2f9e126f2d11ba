#!/usr/bin/python3
"""The page as a person meets it, in headless Chromium: the canvas's own pixels and a picture of
the page, the sound the page's audio nodes are told to make, the pause, fingers, keys and the
files the page saves. The harness (the browser, the served site) is web_test.py's.

    looks_test.py SITE_FOLDER
"""
import base64
import datetime
import io
import math
import os
import pathlib
import re
import shutil
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops
from selenium.webdriver.common.by import By

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402 (the harness reads the site folder from the command line)
from web_test import BrowserTest, objects, picture  # noqa: E402

BLACK = (0, 0, 0)
# The catch's tone: timer 2 at divisor 2712, at 0.18 of full scale at volume 100.
CATCH_HERTZ = 1193182 / 2712
FULL_GAIN = 0.18
# Pictures of the page are taken on a display of 4 pixels a CSS pixel, where each screen pixel
# is a block of many pixels whose edges a blend would show.
SHOT_RATIO = 4

# Before the page's scripts: what the page does with its sound, in order, with the number of
# screens shown by then (window.orchardHeard): the contexts made, their states, suspends and
# resumes, the speaker's worklet and what it is told, and each tone it plays, as a tap on its
# output hears it sample by sample: its peak ("value"), its length in samples, its frequency
# and the silences inside it.
HEAR = r"""
(() => {
  const heard = window.orchardHeard = [];
  const contexts = [];
  const note = (what, value, more) => heard.push({ what, value, ...more,
    screens: window.orchardScreens || 0, state: contexts.map((c) => c.state).join(),
    at: performance.now() });
  const wrap = (prototype, method, after) => {
    const original = prototype[method];
    prototype[method] = function (...args) {
      const result = original.apply(this, args);
      after.call(this, args, result);
      return result;
    };
  };
  const Context = window.AudioContext;
  window.AudioContext = class AudioContext extends Context {
    constructor(...args) {
      super(...args);
      contexts.push(this);
      note("context", this.state, { rate: this.sampleRate });
      this.addEventListener("statechange", () => note("state", this.state));
    }
  };
  delete window.webkitAudioContext;
  wrap(AudioContext.prototype, "suspend", function () { note("suspend", ""); });
  wrap(AudioContext.prototype, "resume", function () { note("resume", ""); });
  wrap(AudioNode.prototype, "connect", function (args) {
    if (this instanceof AudioWorkletNode)
      note("connect", args[0] instanceof AudioDestinationNode ? "destination" : "other"); });
  wrap(MessagePort.prototype, "postMessage", function (args) {
    if (args[0] && args[0].what) note("told", args[0].what, { message: args[0] }); });
  // Armed by a test: the pause button is pressed 30 ms into the first tone heard.
  window.orchardPauseAtTone = false;
  // A tap on the speaker's worklet, a worklet of its own, hears every sample it plays.
  const TAP = `
    const GAP = 240; // 5 ms of silence ends a tone
    class OrchardTap extends AudioWorkletProcessor {
      constructor() { super(); this.count = 0; this.tone = null; this.quiet = 0; }
      finish() {
        const t = this.tone;
        this.port.postMessage({ tone: { peak: t.peak, samples: t.last + 1 - t.first, first: t.first,
          hertz: t.rising > 1 ? (t.rising - 1) * sampleRate / (t.lastRise - t.firstRise) : 0,
          drops: t.drops } });
        this.tone = null;
      }
      process(inputs) {
        const data = inputs[0] && inputs[0][0];
        for (let i = 0; i < 128; ++i, ++this.count) {
          const value = data ? data[i] : 0;
          if (value === 0) { ++this.quiet; continue; }
          if (this.tone && this.count - this.tone.last >= GAP) this.finish();
          if (!this.tone) {
            this.tone = { first: this.count, last: this.count, peak: 0, rising: 0, drops: 0, previous: 0 };
            this.port.postMessage({ began: this.count });
          } else if (this.quiet >= 24) {
            ++this.tone.drops; // half a millisecond of silence inside
          }
          if (this.tone.previous < 0 && value >= 0) {
            if (!this.tone.rising) this.tone.firstRise = this.count;
            this.tone.lastRise = this.count;
            ++this.tone.rising;
          }
          this.tone.previous = value;
          this.tone.peak = Math.max(this.tone.peak, Math.abs(value));
          this.tone.last = this.count;
          this.quiet = 0;
        }
        if (this.tone && this.count - this.tone.last >= GAP) this.finish();
        return true;
      }
    }
    registerProcessor("orchard-tap", OrchardTap);`;
  const tapModule = URL.createObjectURL(new Blob([TAP], { type: "text/javascript" }));
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (url, ...rest) {
    return Promise.all([addModule.call(this, url, ...rest), addModule.call(this, tapModule)])
      .then(() => undefined);
  };
  const Worklet = window.AudioWorkletNode;
  window.AudioWorkletNode = class extends Worklet {
    constructor(context, name, options) {
      super(context, name, options);
      note("made", name);
      const tap = new Worklet(context, "orchard-tap", { numberOfInputs: 1, numberOfOutputs: 0 });
      tap.port.onmessage = (event) => {
        if (event.data.tone) note("tone", event.data.tone.peak, event.data.tone);
        if (event.data.began !== undefined && window.orchardPauseAtTone) {
          window.orchardPauseAtTone = false;
          setTimeout(() => { // (once it has faded in)
            note("pause pressed", "");
            document.getElementById("pause").click();
          }, 30);
        }
      };
      this.connect(tap);
    }
  };
})();
"""

# Before the page's scripts: the name of each file the page hands the browser to save, in order
# (window.orchardSaved); two files of one name in one second would be one file on the disk.
SAVES = r"""
window.orchardSaved = [];
const click = HTMLAnchorElement.prototype.click;
HTMLAnchorElement.prototype.click = function () {
  if (this.download) window.orchardSaved.push(this.download);
  return click.call(this);
};
"""

# A hand that keeps the bucket under the lowest apple that can still be caught.
STEER = pathlib.Path(__file__).with_name("steering_hand.js").read_text()

# The canvas's own pixels (through a copy, as reading the page's own canvas slows its drawing),
# cell by cell: each cell of a screen pixel must be of one colour.
# Returns the canvas's size, how many of its pixels differ from their cell's first, and how
# many cells differ from the module's picture.
CANVAS = r"""
const canvas = document.getElementById("picture");
const across = canvas.width / 320, down = canvas.height / 200;
const copy = document.createElement("canvas");
copy.width = canvas.width;
copy.height = canvas.height;
const copied = copy.getContext("2d", { willReadFrequently: true });
copied.drawImage(canvas, 0, 0);
const shown = copied.getImageData(0, 0, canvas.width, canvas.height).data;
const screen = window.orchardPicture.data;
let uneven = 0, wrong = 0;
for (let y = 0; y < 200; ++y)
  for (let x = 0; x < 320; ++x) {
    const first = ((y * down) * canvas.width + x * across) * 4;
    for (let dy = 0; dy < down; ++dy)
      for (let dx = 0; dx < across; ++dx) {
        const at = ((y * down + dy) * canvas.width + x * across + dx) * 4;
        for (let c = 0; c < 4; ++c) uneven += shown[at + c] !== shown[first + c] ? 1 : 0;
      }
    const cell = (y * 320 + x) * 4;
    wrong += [0, 1, 2].some((c) => shown[first + c] !== screen[cell + c]) ||
      shown[first + 3] !== 255 ? 1 : 0;
  }
return { across, down, uneven, wrong };
"""

PLACES = r"""
const at = (id) => { const r = document.getElementById(id).getBoundingClientRect();
  return [r.left, r.top, r.width, r.height]; };
return { screen: at("screen"), picture: at("picture"), ratio: devicePixelRatio,
  backing: [document.getElementById("picture").width, document.getElementById("picture").height],
  page: [document.documentElement.clientWidth, innerWidth, document.documentElement.scrollWidth] };
"""


def cdp(page, command, **parameters):
    return page.driver.execute_cdp_cmd(command, parameters)


def emulate(driver, width, height, ratio=1, mobile=False):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})


# Keys as the browser's input delivers them: (key, code, Windows key code).
KEY = {
    "PageUp": ("PageUp", "PageUp", 33), "Pause": ("Pause", "Pause", 19),
    "F11": ("F11", "F11", 122), "F12": ("F12", "F12", 123), "Alt": ("Alt", "AltLeft", 18),
    "Control": ("Control", "ControlLeft", 17), "Shift": ("Shift", "ShiftLeft", 16),
}
for digit in range(10):
    KEY["Numpad%d" % digit] = (str(digit), "Numpad%d" % digit, 96 + digit)
ALT, CTRL, SHIFT = 1, 2, 8  # the modifiers' bits in the browser's input events


def key_event(page, kind, name, modifiers=0, repeat=False):
    key, code, number = KEY[name]
    cdp(page, "Input.dispatchKeyEvent", type=kind, key=key, code=code,
        windowsVirtualKeyCode=number, modifiers=modifiers, autoRepeat=repeat,
        location=3 if code.startswith("Numpad") else 0)


def chord(page, name, *held):
    """name pressed and let go while the held keys (by name) are down."""
    bits = {"Alt": ALT, "Control": CTRL, "Shift": SHIFT}
    modifiers = 0
    for other in held:
        modifiers |= bits[other]
        key_event(page, "rawKeyDown", other, modifiers)
    key_event(page, "rawKeyDown", name, modifiers)
    key_event(page, "keyUp", name, modifiers)
    for other in reversed(held):
        modifiers &= ~bits[other]
        key_event(page, "keyUp", other, modifiers)


def title(page):
    return page.script("return document.title")


def told(heard, what):
    """What the page told the speaker's worklet, of one kind."""
    return [entry["message"] for entry in heard if entry["what"] == "told" and entry["value"] == what]


def tones(heard):
    """Each tone the speaker's worklet played, whole: (its entry, its entry), the entry's value its
    loudest sample."""
    return [(entry, entry) for entry in heard if entry["what"] == "tone"]


class Downloads:
    """The folder the browser saves into, and the finished files in it."""

    def __init__(self, page):
        self.folder = tempfile.mkdtemp(prefix="orchard-downloads-")
        cdp(page, "Browser.setDownloadBehavior", behavior="allow", downloadPath=self.folder)

    def files(self, ending):
        return sorted(f for f in os.listdir(self.folder) if f.endswith(ending))

    def wait(self, page, ending, count=1):
        page.wait_for(lambda: len(self.files(ending)) >= count, 10,
                      "%d saved %s file(s)" % (count, ending))
        return self.files(ending)

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def crisp_difference(shot, screen, box):
    """How many of the display's pixels inside the box (x, y, width, height, in the shot's
    pixels; its edge pixel left out) show another colour than the screen pixel they lie in,
    or than one beside it, where the block's edge falls between two display pixels: each screen
    pixel one crisp block, no blend of neighbours anywhere."""
    x, y, w, h = box
    small = Image.new("RGB", (320, 200))
    small.putdata([pixel for row in screen for pixel in row])
    expected = Image.new("RGB", shot.size, BLACK)
    expected.paste(small.resize((round(w), round(h)), Image.NEAREST), (round(x), round(y)))
    inside = (int(x) + 1, int(y) + 1, int(x + w) - 1, int(y + h) - 1)
    bad = None
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            parts = ImageChops.difference(shot, ImageChops.offset(expected, dx, dy)).split()
            differs = ImageChops.lighter(ImageChops.lighter(parts[0], parts[1]), parts[2])
            bad = differs if bad is None else ImageChops.darker(bad, differs)
    return sum(bad.crop(inside).histogram()[1:])


def gif_seconds(path):
    """How long the GIF plays: its frames' delays added up."""
    with Image.open(path) as gif:
        total = 0
        for frame in range(gif.n_frames):
            gif.seek(frame)
            total += gif.info.get("duration", 0)
    return total / 1000


class Looks(BrowserTest):
    def done(self, page):
        """One of a test's pages has shown what it should: its console is clean, and it closes."""
        self.assertEqual(page.console(), [], "the console shows no error or warning")
        page.close()

    def downloads(self, page):
        folder = Downloads(page)
        self.addCleanup(folder.remove)
        return folder

    def check_canvas(self, page, why):
        # The page draws into an OffscreenCanvas, whose frame the browser hands to the canvas
        # element a moment later: a look just after the module showed a screen may find the one
        # before it there (one look in some hundreds, the next one right). Each look is whole
        # (the module draws nothing during one); the screen's picture is looked for until the
        # canvas shows it, and the last look is judged.
        looks = []

        def caught_up():
            looks.append(page.script(CANVAS))
            return looks[-1]["wrong"] == 0
        try:
            page.wait_for(caught_up, 5)
        except AssertionError:
            pass
        shown = looks[-1]
        self.assertTrue(float(shown["across"]).is_integer() and float(shown["down"]).is_integer(),
                        "%s: the canvas is a whole multiple of the screen (%s)" % (why, shown))
        self.assertEqual(shown["uneven"], 0, "%s: each screen pixel is one crisp block" % why)
        self.assertEqual(shown["wrong"], 0, "%s: the canvas shows the screen's picture" % why)

    def check_place(self, page, why):
        """The canvas is the largest 4:3 box the screen's area holds, in its middle."""
        places = page.script(PLACES)
        left, top, width, height = places["screen"]
        x, y, w, h = places["picture"]
        self.assertAlmostEqual(w / h, 4 / 3, delta=0.01, msg="%s: 4:3 %s" % (why, places))
        self.assertTrue(abs(w - width) < 1 or abs(h - height) < 1, "%s: fills one way" % why)
        self.assertLessEqual(w, width + 1, why)
        self.assertLessEqual(h, height + 1, why)
        self.assertAlmostEqual(x - left, (width - w) / 2, delta=1, msg="%s: centred across" % why)
        self.assertAlmostEqual(y - top, (height - h) / 2, delta=1, msg="%s: centred down" % why)
        # The screen's own pixels, which the browser scales to the box (check_seen looks at
        # what that shows).
        self.assertEqual(places["backing"], [320, 200], why)
        return places

    def screenshot(self, page):
        """The screen's area as the browser paints it, on the display's pixels."""
        left, top, width, height = page.script(PLACES)["screen"]
        shot = cdp(page, "Page.captureScreenshot", format="png", clip={
            "x": left, "y": top, "width": width, "height": height, "scale": 1})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def check_seen(self, page, why, levels=lambda level: level):
        """A picture of the page shows the screen's picture in the centred 4:3 box, black
        around it, each screen pixel a block of its own colour (each part at levels of it) to
        its edges."""
        shot = self.screenshot(page)
        screen = [[tuple(levels(part) for part in pixel) for pixel in row]
                  for row in page.screen()]
        width, height = shot.size
        w = min(width, height * 4 / 3)
        h = w * 3 / 4
        left, top = (width - w) / 2, (height - h) / 2
        # The blocks' edges where the page placed the canvas, in the shot's pixels: the browser
        # puts its edges on whole CSS pixels, a half rounded up (not to the even one, as
        # Python's round would).
        places = page.script(PLACES)
        scale = width / places["screen"][2]
        px, py, pw, ph = places["picture"]
        whole = lambda css: math.floor(css + 0.5)
        edges = [whole(px) - places["screen"][0], whole(py) - places["screen"][1],
                 whole(px + pw) - places["screen"][0], whole(py + ph) - places["screen"][1]]
        box = [edges[0] * scale, edges[1] * scale, (edges[2] - edges[0]) * scale,
               (edges[3] - edges[1]) * scale]
        wrong = crisp_difference(shot, screen, box)
        self.assertEqual(wrong, 0, "%s: %d pixels of the picture seen in no screen pixel's "
                         "colour of their place" % (why, wrong))
        for point in [(left / 2, height / 2), (width - left / 2, height / 2), (width / 2, top / 2),
                      (width / 2, height - top / 2)]:
            point = (min(int(point[0]), width - 1), min(int(point[1]), height - 1))
            if not (left - 2 <= point[0] <= left + w + 2 and top - 2 <= point[1] <= top + h + 2):
                self.assertEqual(shot.getpixel(point), BLACK, "%s: black around %s" % (why, point))

    def visit(self, page, each):
        """Every screen, one after the other, each checked by each(why) once it shows."""
        for key, name in [(None, "start.bmp"), ("i", "Instru.bmp"), ("b", "start.bmp"),
                          ("c", "Credits.bmp"), ("b", "start.bmp")]:
            if key:
                page.press(key)
            self.assertTrue(page.shows(name, 0.9), name)
            each(name)

    # What the canvas shows.

    def test_the_canvas_shows_the_screens_picture_on_every_screen_at_every_size(self):
        page = self.open()
        for width, height, ratio in [(None, None, 1), (640, 400, 1), (1000, 420, 1),
                                     (500, 700, 2), (333, 250, 1.5)]:
            if width:
                emulate(page.driver, width, height, ratio)
            size = "%sx%s at %s" % (width, height, ratio)
            self.settle(page, size)

            def each(name):
                self.check_place(page, name + " " + size)
                self.check_canvas(page, name + " " + size)
            self.visit(page, each)

    def settle(self, page, why):
        """Waits for the page to place the canvas anew (after a change of size)."""
        def placed():
            try:
                return self.check_place(page, why)
            except AssertionError:
                return False
        try:
            page.wait_for(placed, 5)
        except AssertionError:
            self.check_place(page, why)  # says what is out of place

    def test_the_canvas_follows_a_game_box_by_box(self):
        page = self.open()
        _, table = picture("wallgm.bmp")
        page.press("p")
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        self.check_canvas(page, "the game's first screen")
        # The bucket goes from side to side while the apples fall, until the game ends.
        screens = page.script("return window.orchardScreens")
        for column in [0, 270, 60, 200, 130, 10, 250]:
            page.point_at_column(column)
            page.wait_for(lambda: objects(page.screen(), table[198])[:1] == [(column, 180)], 5,
                          "the bucket at %d" % column)
            self.check_canvas(page, "in the game, the bucket at %d" % column)
        # Each move of the bucket is a screen of its own at least (more when the checks above
        # took longer than a frame).
        self.assertGreaterEqual(page.script("return window.orchardScreens") - screens, 7)
        page.wait_for(lambda: page.shows("TheEnd.bmp", 0.95), 30, "the end screen")
        self.check_canvas(page, "the end screen")

    def test_a_picture_of_the_page_shows_the_screen_centred_at_4_to_3(self):
        page = self.open()
        for width, height in [(800, 560), (700, 420), (420, 600)]:
            emulate(page.driver, width, height, SHOT_RATIO)
            self.settle(page, "%dx%d" % (width, height))
            self.visit(page, lambda name: self.check_seen(page, "%s at %dx%d" % (
                name, width, height)))
        page.press("p")
        page.wait_for(lambda: page.shows("TheEnd.bmp", 0.95), 30, "an unsteered game to end")
        # The game's end notice lies over the picture for its time: the picture once it has gone;
        # the page's offer to share the game lies over it until the screen changes: the picture
        # as seen without it.
        page.wait_for(lambda: page.script("return document.getElementById('notice').textContent")
                      == "", 15, "the end notice to go")
        page.script("document.getElementById('lines').style.visibility = 'hidden'")
        self.check_seen(page, "the end screen")

    def test_a_paused_picture_is_seen_dimmed_as_the_window_dims_it(self):
        """Each 6-bit part of each colour at two fifths of its level, rounded down: 32, which
        the page is shown as 130, at 12 (48), as the window shows it, where the browser's
        brightness(0.4) gave 52."""
        def paused(level):
            dimmed = (level >> 2) * 2 // 5
            return dimmed << 2 | dimmed >> 4  # 8 bits from 6, as the colour registers give
        page = self.open()
        emulate(page.driver, 800, 560, SHOT_RATIO)
        self.settle(page, "800x560")
        page.press("i")  # the instructions: many colours, and no game going on under the pause
        self.assertTrue(page.shows("Instru.bmp", 0.9))
        self.check_seen(page, "playing")
        page.driver.find_element(By.ID, "pause").click()
        page.wait_for(lambda: "[PAUSED]" in title(page), 5, "the pause")
        # The pause's sign lies over the picture, on the page: the picture under it.
        page.script("document.getElementById('paused').style.visibility = 'hidden'")
        self.check_seen(page, "paused", paused)
        page.driver.find_element(By.ID, "pause").click()
        page.wait_for(lambda: "[PAUSED]" not in title(page), 5, "the game to go on")
        self.check_seen(page, "going on")
        self.done(page)

    # The sound.

    def hearing_page(self, page="index.html"):
        return self.open(page, lambda driver: driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": HEAR}))

    def play_and_steer(self, page):
        _, table = picture("wallgm.bmp")
        page.press("p")
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        page.driver.execute_script(STEER, list(table[180]), 164)

    def play_and_catch(self, page):
        self.play_and_steer(page)
        page.wait_for(lambda: page.text(0, 0, 4) == "0001", 30, "a catch counted")

    def heard(self, page):
        return page.script("return window.orchardHeard")

    def check_graph(self, heard):
        """The page's one audio worklet, the speaker's, plays to the speakers."""
        made = [e["value"] for e in heard if e["what"] == "made"]
        self.assertEqual(made, ["orchard-speaker"], "the speaker's worklet")
        self.assertIn("destination", [e["value"] for e in heard if e["what"] == "connect"])
        self.assertEqual([e["rate"] for e in heard if e["what"] == "context"], [48000],
                         "at the speaker's own rate")

    def test_a_catch_sounds_440_hz_at_the_volumes_level_for_one_frame(self):
        """The tone the worklet plays, as a tap on it hears it: at 0.18 of full scale times the
        volume, 440 Hz, two ticks of the timer long to the sample with its fades (5273 samples
        on, the fade out's 144 less the two at its ends), whole."""
        for volume in [100, 35]:
            with self.subTest(volume=volume):
                page = self.hearing_page()
                page.driver.execute_script(
                    "const v = document.getElementById('volume'); v.value = arguments[0];"
                    "v.dispatchEvent(new Event('input'))", volume)
                self.play_and_catch(page)
                page.wait_for(lambda: tones(self.heard(page)), 5, "the tone played")
                heard = self.heard(page)
                self.check_graph(heard)
                tone, _ = tones(heard)[0]
                self.assertAlmostEqual(tone["value"], FULL_GAIN * volume / 100,
                                       delta=FULL_GAIN * volume / 100 / 100)
                self.assertAlmostEqual(tone["hertz"], CATCH_HERTZ, delta=1)
                self.assertLessEqual(abs(tone["samples"] - (5273 + 142)), 1, tone["samples"])
                self.assertEqual(tone["drops"], 0, "whole")
                self.done(page)

    def test_no_sound_while_muted(self):
        page = self.hearing_page()
        page.driver.find_element(By.ID, "sound").click()
        self.assertIn("[MUTED]", title(page))
        self.play_and_catch(page)
        heard = self.heard(page)
        self.assertIn(False, [m["on"] for m in told(heard, "level")], "the page told the worklet")
        self.assertTrue([m for m in told(heard, "switch") if m["sounding"]], "of the catch's tone")
        self.assertEqual(tones(heard), [], "silence")

    def test_no_sound_while_paused(self):
        """The pause cuts a tone: what is heard of it until then, nothing while paused (and the
        sound stops running after a silence), and its rest when the game goes on: the two parts
        together as long as the tone."""
        page = self.hearing_page()
        page.script("window.orchardPauseAtTone = true")
        self.play_and_steer(page)

        def since_pressed():
            heard = self.heard(page)
            pressed = [i for i, e in enumerate(heard) if e["what"] == "pause pressed"]
            return heard[pressed[0]:] if pressed else []
        page.wait_for(since_pressed, 30, "a catch's tone, and the pause pressed during it")
        page.wait_for(lambda: "[PAUSED]" in title(page), 5, "the pause")
        page.wait_for(lambda: tones(since_pressed()), 5, "the tone cut short")
        page.wait_for(lambda: any(e["what"] == "suspend" for e in since_pressed()), 5,
                      "the sound to stop running after a silence")
        self.assertEqual(len(tones(since_pressed())), 1, "nothing sounds while paused")
        first, _ = tones(since_pressed())[0]
        self.assertLess(first["samples"], 5273, "the pause cut the tone")
        self.assertGreater(first["samples"], 2 * 144, "once it had faded in")
        page.driver.find_element(By.ID, "pause").click()
        page.wait_for(lambda: "[PAUSED]" not in title(page), 5, "the game to go on")
        page.wait_for(lambda: len(tones(since_pressed())) == 2, 5, "the rest of the tone")
        rest, _ = tones(since_pressed())[1]
        # Each part has its fades: together the tone's samples and one fade more (144).
        self.assertLessEqual(abs(first["samples"] + rest["samples"] - (5273 + 142 + 144)), 3,
                             (first["samples"], rest["samples"]))

    # The pause.

    def pause_causes(self):
        def player(press):
            return press, press

        def hidden(page):
            cdp(page, "Browser.setWindowBounds", windowId=self.window(page),
                bounds={"windowState": "minimized"})

        def shown(page):
            cdp(page, "Browser.setWindowBounds", windowId=self.window(page),
                bounds={"windowState": "normal"})
        return {
            "the Pause key": player(lambda page: chord(page, "Pause")),
            "Ctrl+F11": player(lambda page: chord(page, "F11", "Control")),
            "the pause button": player(
                lambda page: page.driver.find_element(By.ID, "pause").click()),
            "a hidden tab": (hidden, shown),
        }

    def window(self, page):
        return cdp(page, "Browser.getWindowForTarget")["windowId"]

    def test_a_pause_stops_the_clock_keeps_the_keys_and_ends(self):
        for cause, (stop, go_on) in self.pause_causes().items():
            with self.subTest(cause=cause):
                page = self.open()
                folder = self.downloads(page)
                # Only the tab's hiding pauses here, not the window's focus.
                page.driver.find_element(By.ID, "settings").click()
                page.driver.find_element(By.ID, "pause-when-inactive").click()
                page.driver.find_element(By.ID, "settings").click()
                page.script("document.activeElement.blur()")
                began = time.monotonic()
                chord(page, "F12", "Shift")
                page.wait_for(lambda: "[REC]" in title(page), 5, "the recording")
                stop(page)
                page.wait_for(lambda: "[PAUSED]" in title(page), 5, "the pause")
                paused_at = time.monotonic()
                if cause != "a hidden tab":
                    page.press("i")  # goes nowhere
                time.sleep(2.5)  # the time the clock must not count
                paused_for = time.monotonic() - paused_at  # the pause lasted this long at least
                go_on(page)
                page.wait_for(lambda: "[PAUSED]" not in title(page), 5, "the game to go on")
                page.press("c")
                self.assertTrue(page.shows("Credits.bmp", 0.9),
                                "the game goes on, and the key typed while paused was lost")
                chord(page, "F12", "Shift")
                gif = folder.wait(page, ".gif")[0]
                recorded_for = time.monotonic() - began  # and the recording this long at most
                # What the game ran of the recording's time is the recording's length: all but
                # the pause, however long the machine took over the rest. A recording that
                # counted the pause too would be longer by all of it.
                self.assertLess(gif_seconds(os.path.join(folder.folder, gif)),
                                recorded_for - paused_for / 2,
                                "the recording did not count the pause")
                page.press("b")
                page.press("p")
                _, table = picture("wallgm.bmp")
                self.assertTrue(page.shows("wallgm.bmp", 0.9))
                page.wait_for(lambda: objects(page.screen(), table[180]), 5, "an apple falling")
                self.done(page)

    # Fingers.

    def touch(self, page, kind, points):
        cdp(page, "Input.dispatchTouchEvent", type=kind,
            touchPoints=[{"x": x, "y": y} for x, y in points])

    def column_point(self, page, column):
        left, top, width, height = page.picture_box()
        return left + (column + 0.5) * width / 320, top + height / 2

    def finger_page(self):
        def prepare(driver):
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                   {"enabled": True, "maxTouchPoints": 1})
        return self.open(prepare=prepare)

    def test_a_finger_dragged_across_the_picture_steers_the_bucket(self):
        page = self.finger_page()
        _, table = picture("wallgm.bmp")
        page.press("p")
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        self.touch(page, "touchStart", [self.column_point(page, 40)])
        for column in [40, 120, 200, 90]:
            self.touch(page, "touchMove", [self.column_point(page, column)])
            page.wait_for(lambda: objects(page.screen(), table[198])[:1] == [(column, 180)], 5,
                          "the bucket under the finger at %d" % column)
        self.touch(page, "touchEnd", [])

    def test_a_drag_that_is_no_tap_lets_the_sound_start(self):
        page = self.finger_page()
        self.assertEqual(page.script("return window.orchardAudioState()"), "none")
        self.touch(page, "touchStart", [self.column_point(page, 40)])
        self.touch(page, "touchMove", [self.column_point(page, 200)])
        self.touch(page, "touchEnd", [])
        page.wait_for(lambda: page.script("return window.orchardAudioState()") != "none", 5,
                      "the sound unlocked")
        self.assertTrue(page.shows("start.bmp"), "the drag typed nothing")

    # Keys.

    def test_keys_that_lead_to_the_screens(self):
        for name, keys, shown in [
                ("uppercase I", ["I"], "Instru.bmp"), ("uppercase C", ["C"], "Credits.bmp"),
                ("uppercase P", ["P"], "wallgm.bmp"), ("PageUp", ["PageUp"], "Instru.bmp"),
                ("Alt+1 0 5", ["Alt", "1", "0", "5"], "Instru.bmp"),
                ("Alt+6 7", ["Alt", "6", "7"], "Credits.bmp")]:
            with self.subTest(name):
                page = self.open()
                if keys[0] == "Alt":
                    modifiers = ALT
                    key_event(page, "rawKeyDown", "Alt", modifiers)
                    for digit in keys[1:]:
                        key_event(page, "rawKeyDown", "Numpad" + digit, modifiers)
                        key_event(page, "keyUp", "Numpad" + digit, modifiers)
                    key_event(page, "keyUp", "Alt", 0)
                elif keys[0] in KEY:
                    chord(page, keys[0])
                else:
                    page.press(keys[0])
                self.assertTrue(page.shows(shown, 0.9), "%s shows %s" % (name, shown))
                self.done(page)

    def test_f11_is_full_screen_and_f12_a_picture(self):
        page = self.open()
        folder = self.downloads(page)
        chord(page, "F11")
        page.wait_for(lambda: page.script("return !!document.fullscreenElement"), 5, "full screen")
        chord(page, "F11")
        page.wait_for(lambda: page.script("return !document.fullscreenElement"), 5,
                      "full screen left")
        chord(page, "F12")
        folder.wait(page, ".png")
        self.assertFalse(page.script("return !!document.fullscreenElement"), "F12 is no F11")
        self.assertEqual(len(folder.files(".png")), 1, "F11 saved nothing")

    def test_a_held_f12_saves_one_picture(self):
        page = self.open(prepare=lambda driver: driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": SAVES}))
        folder = self.downloads(page)
        key_event(page, "rawKeyDown", "F12")
        for _ in range(6):
            key_event(page, "rawKeyDown", "F12", repeat=True)
        key_event(page, "keyUp", "F12")
        folder.wait(page, ".png")
        chord(page, "F12")  # a second press, after the held key's pictures
        saved = page.wait_for(lambda: page.script("return window.orchardSaved")[1:], 10,
                              "the second press's picture")
        self.assertEqual(len(page.script("return window.orchardSaved")), 2, saved)

    # Files and the phone.

    def test_the_saved_files_are_named_after_the_program_and_the_moment(self):
        for page_name, program in [("index.html", "orchard"), ("lower.html", "orchard-lower")]:
            with self.subTest(page_name):
                page = self.open(page_name)
                folder = self.downloads(page)
                before = datetime.datetime.now().replace(microsecond=0)
                chord(page, "F12")
                chord(page, "F12", "Shift")
                chord(page, "F12", "Shift")
                png = folder.wait(page, ".png")
                gif = folder.wait(page, ".gif")
                after = datetime.datetime.now()
                for name, ending in [(png[0], "png"), (gif[0], "gif")]:
                    found = re.fullmatch(r"(.+)-(\d{8}-\d{6})\.(\w+)", name)
                    self.assertTrue(found, name)
                    self.assertEqual((found.group(1), found.group(3)), (program, ending))
                    moment = datetime.datetime.strptime(found.group(2), "%Y%m%d-%H%M%S")
                    self.assertTrue(before <= moment <= after, "%s at %s" % (name, before))
                self.done(page)

    def test_a_phone_gets_a_page_as_wide_as_itself(self):
        def phone(driver):
            emulate(driver, 390, 844, 3, mobile=True)
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
        page = self.open(prepare=phone)
        places = self.check_place(page, "on the phone")
        self.assertEqual(places["page"], [390, 390, 390], "the page is the phone's width")
        self.check_canvas(page, "on the phone")
        self.assertEqual(places["picture"][2], 390, "the picture as wide as the phone")

    # The harness itself.

    def test_a_failing_console_check_still_closes_the_page(self):
        opened = []

        class Noisy(BrowserTest):
            def test_noise(self):
                opened.append(self.open())
                opened.append(self.page.driver.current_window_handle)
                self.page.script("console.error('noise')")

        result = unittest.TextTestRunner(stream=io.StringIO()).run(Noisy("test_noise"))
        self.assertEqual(len(result.failures), 1, "the console check failed")
        page, tab = opened
        self.assertIsNone(page.driver, "the page is closed")
        self.assertNotIn(tab, web_test.Browser.get().window_handles, "its tab has gone")

    def test_a_page_knows_nothing_of_the_pages_before_it(self):
        page = self.open()
        page.script("localStorage.setItem('left', 'behind'); console.error('unread')")
        page.close()
        page = self.open()
        self.assertIsNone(page.script("return localStorage.getItem('left')"), "storage cleared")
        self.assertEqual(page.console(), [], "the console's earlier lines are not this page's")
        self.assertEqual(len(page.driver.window_handles), 1, "no other tab runs beside it")


if __name__ == "__main__":
    web_test.main("__main__")
