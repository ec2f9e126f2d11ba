#!/usr/bin/python3
"""Playing on the page as a player does, on a desktop and on a phone: the pointer and the finger
steering, the pause, the keys the page takes and leaves, the captures, the settings, the buttons.
Headless Chromium through ChromeDriver, the site served on 127.0.0.1 by the test itself.

    play_test.py SITE_FOLDER
"""
import functools
import http.server
import math
import os
import pathlib
import shutil
import struct
import sys
import tempfile
import threading
import time
import unittest
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402  (takes SITE_FOLDER from the command line)
from web_test import Page, objects, picture  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

# Phones upright, then held sideways from the narrowest 16:9 screens (568 px wide) to the widest
# and tallest, and phones with a notch beside the picture and a gesture strip under it: width,
# height and the strips their browser says to keep clear, on either side and along the foot.
PHONES = [(390, 844, (0, 0)), (360, 740, (0, 0)), (568, 320, (0, 0)), (640, 360, (0, 0)),
          (667, 375, (0, 0)), (736, 414, (0, 0)), (740, 360, (0, 0)), (800, 360, (0, 0)),
          (844, 390, (0, 0)), (915, 412, (0, 0)), (932, 430, (0, 0)), (780, 360, (50, 21)),
          (932, 430, (59, 21))]
BUCKET_LIMIT = 270  # the bucket's left edge goes no further right: 320 less its width
WHEN_HELD = """(() => {
  // The page loads as usual, but the program starts only when the test says so.
  let real = null;
  const held = [];
  Object.defineProperty(window, "orchardLoading", { configurable: true,
    set(value) { real = value; },
    get() { return { start(names, options) {
      let settle = null;
      const all = new Promise((r) => { settle = r; });
      held.push(() => { const p = real.start(names, options); if (p) p.then(settle); });
      return all;
    } }; } });
  window.orchardRelease = () => held.splice(0).forEach((go) => go());
})();"""


class HeldScript:
    """The site served on an address of its own (a first visit, with no service worker), where
    the module's script, orchard.js, is held back until release(): the page shows its buttons
    but none of its own scripts has run, as on a slow network."""

    def __init__(self):
        self.gate = threading.Event()
        gate = self.gate

        class Holding(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(web_test.SITE), **kwargs)

            def do_GET(self):
                if self.path == "/favicon.ico":  # the opening page's
                    self.path = "/orchard.ico"
                if self.path.split("?")[0] == "/orchard.js":
                    gate.wait(60)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Holding)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def release(self):
        self.gate.set()

    def close(self):
        self.gate.set()
        self.server.shutdown()
        self.server.server_close()


@functools.lru_cache(maxsize=None)
def bucket_colour():
    _, table = picture("wallgm.bmp")
    return table[198]


class Play(Page):
    """A page of the site with what a player does to it."""

    def cdp(self, command, arguments=None):
        return self.driver.execute_cdp_cmd(command, arguments or {})

    def reload(self):
        self.driver.refresh()
        self.wait_for(lambda: self.script("return window.orchardShown || 0"))

    def desktop(self, width, height):
        """A desktop window whose page is width x height CSS pixels."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.reload()

    notched = False

    def phone(self, width, height, notch=(0, 0)):
        """A phone's screen of width x height CSS pixels, touch only; notch: the strips its
        browser says to keep clear, on either side and along the lower edge."""
        if notch != (0, 0) or self.notched:
            side, bottom = notch
            self.cdp("Emulation.setSafeAreaInsetsOverride",
                     {"insets": {"left": side, "right": side, "bottom": bottom}})
            self.notched = notch != (0, 0)
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.reload()

    def touch(self, kind, points):
        self.cdp("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i}
                                          for i, (x, y) in enumerate(points)]})

    def tap(self, element):
        x, y = self.middle(element)
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    def rect(self, element):
        """Where an element (or the first a selector finds) lies, in CSS pixels."""
        if isinstance(element, str):
            element = self.driver.find_element(By.CSS_SELECTOR, element)
        return self.script("const r = arguments[0].getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height]", element)

    def middle(self, element):
        left, top, width, height = self.rect(element)
        return left + width / 2, top + height / 2

    def script(self, code, *arguments):
        return self.driver.execute_script(code, *arguments)

    def column_x(self, column):
        """A whole CSS pixel over screen column, and the column it truly lies over (the
        picture's edge may fall between pixels)."""
        left, _, width, _ = self.picture_box()
        x = int(round(left + (column + 0.5) * width / 320))
        return x, min(319, max(0, math.floor((x - left) * 320 / width)))

    def bucket(self):
        found = [x for x, y in objects(self.screen(), bucket_colour()) if y == 180]
        return found[0] if found else None

    def bucket_at(self, column):
        expected = min(column, BUCKET_LIMIT)
        try:
            return self.wait_for(lambda: self.bucket() == expected, 5)
        except AssertionError:
            return False

    def start_game(self):
        self.press("p")
        assert self.shows("wallgm.bmp", 0.9)

    def pause_key(self):
        ActionChains(self.driver).send_keys(Keys.PAUSE).perform()

    def steered(self, column):
        """Lets a paused game go on until the bucket is under column (or as far right as it
        goes) and pauses it again: true when it got there. The game stands still meanwhile, so
        no apple falls out of it while the test looks."""
        self.pause_key()
        arrived = self.bucket_at(column)
        self.pause_key()
        return arrived

    def falling(self):
        """Moves the pointer about until the apples fall."""
        before = self.script("return window.orchardScreens")
        columns = iter(range(100, 300))
        self.wait_for(lambda: self.point_at_column(next(columns)) or
                      self.script("return window.orchardScreens") > before + 2)

    def buttons(self):
        """Every control of the page a finger can press (none in a panel that is closed): its
        words and where it lies."""
        return self.script("""return Array.from(document.querySelectorAll(
            '#bar button, #bar summary')).filter((b) => b.checkVisibility()).map((b) => {
              const r = b.getBoundingClientRect();
              return [b.textContent.trim(), r.left, r.top, r.width, r.height]; })""")

    def spilling_words(self):
        """The buttons (and the best count) whose words reach beyond their own edges, or take
        more than one line."""
        return self.script("""return Array.from(document.querySelectorAll(
            '#bar button, #bar summary, #best')).filter((b) => b.checkVisibility()).filter((b) => {
              const words = document.createRange();
              words.selectNodeContents(b);
              const w = words.getBoundingClientRect(), r = b.getBoundingClientRect();
              const line = 1.8 * parseFloat(getComputedStyle(b).fontSize); // less than two
              return w.left < r.left || w.right > r.right || w.top < r.top ||
                w.bottom > r.bottom || w.height > line; }).map((b) => b.textContent.trim())""")

    def panel(self, which):
        """Where a panel of the bar lies when opened."""
        self.script("document.getElementById(arguments[0]).open = true", which)
        box = self.rect("#%s > div" % which)
        self.script("document.getElementById(arguments[0]).open = false", which)
        return box

    def downloads(self):
        folder = tempfile.mkdtemp(prefix="orchard-downloads-")
        self.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        return folder

    def downloaded(self, folder, extension):
        names = self.wait_for(lambda: [f for f in os.listdir(folder) if f.endswith(extension)], 5)
        return pathlib.Path(folder, names[0]).read_bytes()


def png_pixels(data):
    """The RGB(A) rows of an 8-bit truecolour PNG, top first, as tuples of three."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, head = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type = head[:4]
    assert depth == 8 and colour_type in (2, 6), head
    step = 3 if colour_type == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


def gif_delays(data):
    """Each frame's delay in a GIF, in hundredths of a second, walking its blocks."""
    assert data[:6] == b"GIF89a"
    flags = data[10]
    at = 13 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0)
    delays = []

    def skip_blocks(at):
        while data[at]:
            at += data[at] + 1
        return at + 1

    while data[at] != 0x3B:
        if data[at] == 0x21:
            if data[at + 1] == 0xF9:
                delays.append(struct.unpack("<H", data[at + 4:at + 6])[0])
            at = skip_blocks(at + 2)
        elif data[at] == 0x2C:
            local = data[at + 9]
            at += 10 + (3 * (2 << (local & 7)) if local & 0x80 else 0)
            at = skip_blocks(at + 1)  # past the LZW code size
        else:
            raise AssertionError("no GIF block at %d" % at)
    return delays


class PlayTest(unittest.TestCase):
    def setUp(self):
        self.page = None

    def tearDown(self):
        if self.page:
            self.assertEqual(self.page.console(), [], "the console shows no error or warning")
            self.page.close()

    def open(self, name="index.html", prepare=None, shown=True):
        self.page = Play(name, prepare, shown)
        return self.page

    def open_failing(self, prepare, shown=True):
        """A page whose console is expected to complain (files kept from it): closed by the
        test itself, without the console's check."""
        page = Play("index.html", prepare, shown)
        self.addCleanup(page.close)
        return page

    # The pointer and the finger.

    def test_the_bucket_follows_the_pointer_anywhere_on_the_page(self):
        page = self.open()
        page.desktop(1000, 640)  # black bars beside the picture, the buttons under it
        page.start_game()
        page.pause_key()
        left, top, width, height = page.picture_box()
        x, column = page.column_x(200)
        page.move_to(x, top + height / 2)
        self.assertTrue(page.steered(column), "over column %d" % column)
        page.move_to((left + width + page.script("return innerWidth")) / 2, top + height / 2)
        self.assertTrue(page.steered(319), "in the bar on the right: the right edge's column")
        _, bar_top, _, bar_height = page.rect("#bar")
        for wanted in (100, 30):  # down into the button row, and along it
            x, column = page.column_x(wanted)
            page.move_to(x, bar_top + bar_height / 2)
            self.assertTrue(page.steered(column), "below column %d" % column)

    def test_a_pressed_pointer_steers_beyond_the_window(self):
        page = self.open()
        page.desktop(1000, 640)
        page.start_game()
        left, top, width, height = page.picture_box()
        x, column = page.column_x(150)

        def mouse(kind, x, y, buttons):
            page.cdp("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                  "buttons": buttons, "clickCount": 1})
        page.pause_key()
        mouse("mouseMoved", x, top + height / 2, 0)
        mouse("mousePressed", x, top + height / 2, 1)
        self.assertTrue(page.steered(column))
        mouse("mouseMoved", -40, top + height + 400, 1)  # off the window, down and left
        self.assertTrue(page.steered(0), "the left edge's column")
        mouse("mouseReleased", -40, top + height + 400, 0)

    def test_a_finger_steers_from_anywhere_and_below_the_picture_the_column_above_it(self):
        page = self.open()
        page.phone(390, 844)
        page.tap(page.driver.find_element(By.CSS_SELECTOR, "button[data-key=p]"))
        self.assertTrue(page.shows("wallgm.bmp", 0.9), "the p button starts a game")
        page.pause_key()
        left, top, width, height = page.picture_box()
        bottom = page.script("return innerHeight")
        x, column = page.column_x(60)
        page.touch("touchStart", [(x, top + height + 20)])  # just below the picture
        self.assertTrue(page.steered(column), "the finger below column %d" % column)
        x, column = page.column_x(150)
        page.touch("touchMove", [(x, bottom - 10)])  # along to the foot of the page
        self.assertTrue(page.steered(column), "the finger at the page's foot")
        page.touch("touchEnd", [])
        x, column = page.column_x(20)
        page.touch("touchStart", [(x, top + height / 2)])  # a new finger on the picture
        self.assertTrue(page.steered(column))
        page.touch("touchEnd", [])

    def test_a_finger_on_the_picture_steers_on_every_phone(self):
        page = self.open()
        for width, height, notch in PHONES:
            with self.subTest("%dx%d notch %s" % (width, height, notch)):
                page.phone(width, height, notch)
                page.start_game()
                page.pause_key()
                left, top, w, h = page.picture_box()
                for wanted in (30, 250, 120):
                    x, column = page.column_x(wanted)
                    page.touch("touchStart", [(x, top + h / 2)])
                    self.assertTrue(page.steered(column), "the bucket under the finger at %d"
                                    % column)
                    page.touch("touchEnd", [])

    def test_a_long_press_or_right_click_on_the_picture_opens_no_menu(self):
        # A long press asks for the browser's menu with the event a right click sends (headless
        # Chromium has no long press of its own): kept from the browser, the menu never opens.
        page = self.open()
        page.phone(844, 390)
        page.script("""window.menus = [];
          window.addEventListener("contextmenu", (e) => menus.push(e.defaultPrevented));""")
        left, top, w, h = page.picture_box()
        bar = page.rect("button[data-key=i]")
        for name, (x, y), opens in [("the picture", (left + w / 2, top + h / 2), False),
                                    ("a button", (bar[0] + bar[2] / 2, bar[1] + bar[3] / 2),
                                     True)]:
            with self.subTest(name):
                for kind in ("mousePressed", "mouseReleased"):
                    page.cdp("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                          "button": "right", "clickCount": 1})
                self.assertEqual(page.script("return menus.splice(0)"), [not opens],
                                 "the menu left to the buttons" if opens else "no menu")

    def test_a_pinch_or_a_slide_anywhere_neither_zooms_nor_scrolls(self):
        page = self.open()
        for width, height in [(390, 844), (844, 390)]:
            page.phone(width, height)
            left, top, w, h = page.picture_box()
            spots = {"the picture": (left + w / 2, top + h / 2), "beside it": (4, 4)}
            spots.update({words: (x + bw / 2, y + bh / 2)
                          for words, x, y, bw, bh in page.buttons() if "exit" not in words})
            for name, (x, y) in spots.items():
                page.touch("touchStart", [(x - 20, y), (x + 20, y)])
                for step in range(1, 10):
                    page.touch("touchMove", [(x - 20 - 8 * step, y - 6 * step),
                                             (x + 20 + 8 * step, y + 6 * step)])
                page.touch("touchEnd", [])
                page.touch("touchStart", [(x, y)])
                for step in range(1, 6):
                    page.touch("touchMove", [(x, y - 30 * step)])
                page.touch("touchEnd", [])
                self.assertEqual(page.script(
                    "return [visualViewport.scale, scrollX, scrollY, Math.max(...Array.from("
                    "document.querySelectorAll('*')).map((e) => e.scrollTop))]"),
                    [1, 0, 0, 0], "%s, %dx%d" % (name, width, height))

    # The pause.

    def test_a_paused_game_stays_paused_through_a_hidden_tab(self):
        page = self.open()
        page.start_game()
        page.driver.find_element(By.ID, "pause").click()
        page.wait_for(lambda: page.script("return document.title") == "[PAUSED] Orchard", 3)
        screens, shown = page.script("return window.orchardScreens"), page.screen()
        first = page.driver.current_window_handle
        page.driver.switch_to.new_window("tab")
        page.driver.switch_to.window(first)
        self.assertEqual(page.script("return document.visibilityState"), "visible")
        time.sleep(0.3)  # a few frames' time, had the game gone on
        self.assertEqual(page.script("return document.title"), "[PAUSED] Orchard")
        self.assertEqual(page.script("return window.orchardScreens"), screens, "no frame ran")
        self.assertEqual(page.screen(), shown)

    def test_the_pause_and_sound_buttons_say_what_they_do(self):
        page = self.open()
        pause, sound = (page.driver.find_element(By.ID, i) for i in ("pause", "sound"))
        words = (pause.text, sound.text)
        self.assertEqual(words, ("❚❚ pause", "♪ sound off"), "what a tap on each does")
        self.assertEqual((pause.get_attribute("title"), sound.get_attribute("title")),
                         ("Pause (Pause, Ctrl+F11)", "Sound off (Ctrl+F12)"), "they name their keys")
        for button, title in [(pause, "[PAUSED] Orchard"), (sound, "[PAUSED] [MUTED] Orchard")]:
            button.click()
            page.wait_for(lambda: page.script("return document.title") == title, 3)
            self.assertEqual(button.get_attribute("aria-pressed"), "true")
        self.assertEqual((pause.text, sound.text), ("▶ go on", "♪ sound on"), "and now")
        self.assertEqual(sound.get_attribute("title"), "Sound on (Ctrl+F12)")
        for button in (pause, sound):
            button.click()
            page.wait_for(lambda: button.get_attribute("aria-pressed") == "false", 3)
        self.assertEqual(page.script("return document.title"), "Orchard")
        self.assertEqual((pause.text, sound.text), words)

    def test_a_paused_phone_says_so_on_the_page_over_the_picture(self):
        page = self.open()
        for width, height in [(390, 844), (844, 390), (568, 320)]:
            with self.subTest("%dx%d" % (width, height)):
                page.phone(width, height)
                sign = page.driver.find_element(By.ID, "paused")
                page.start_game()
                self.assertFalse(sign.is_displayed(), "no sign while the game goes on")
                # The picture as the tap finds it: the game goes on until then.
                page.script("addEventListener('click', () => { window.orchardAtTap ="
                            " window.orchardPicture.data.slice(); }, {capture: true, once: true})")
                page.tap(page.driver.find_element(By.ID, "pause"))
                page.wait_for(sign.is_displayed, 3, "the pause sign")
                self.assertEqual(sign.text, "❚❚ paused")
                left, top, w, h = page.picture_box()
                x, y = page.middle(sign)
                self.assertTrue(left < x < left + w and top < y < top + h, "over the picture")
                self.assertEqual(page.screen(), page.screen("window.orchardAtTap"),
                                 "the picture itself as it was")
                page.tap(page.driver.find_element(By.ID, "pause"))
                page.wait_for(lambda: not sign.is_displayed(), 3, "the sign gone")

    def test_the_command_buttons_show_what_each_screen_takes_in_steady_places(self):
        page = self.open()
        # Each screen reached by its key from the one before, and the commands it takes.
        screens = [(None, "start.bmp", "pice"), ("i", "Instru.bmp", "b"), ("b", "start.bmp", "pice"),
                   ("c", "Credits.bmp", "b"), ("b", "start.bmp", "pice"), ("p", "wallgm.bmp", "")]
        for width, height in [(390, 844), (844, 390), (568, 320)]:
            with self.subTest("%dx%d" % (width, height)):
                page.phone(width, height)
                places = None
                for key, name, takes in screens:
                    if key:
                        page.press(key)
                    self.assertTrue(page.shows(name, 0.9), name)
                    page.wait_for(lambda: page.commands() == takes, 3,
                                  "%s's commands, not %s" % (name, page.commands()))
                    now = [page.rect(b) for b in page.driver.find_elements(
                        By.CSS_SELECTOR, "#bar button, #bar summary")]
                    self.assertEqual(now, places or now, "every button where it was, " + name)
                    places = now

    def test_a_visible_page_without_the_focus_pauses_unless_the_setting_is_off(self):
        page = self.open()
        page.start_game()
        for on, title in [(True, "[PAUSED] Orchard"), (False, "Orchard")]:
            page.script("document.querySelector('#settings').open = true")
            box = page.driver.find_element(By.CSS_SELECTOR, "input[name=pause-when-inactive]")
            if box.is_selected() != on:
                box.click()
            page.script("window.dispatchEvent(new Event('blur'))")
            page.wait_for(lambda: page.script("return document.title") == title, 3)
            page.script("window.dispatchEvent(new Event('focus'))")
            page.wait_for(lambda: page.script("return document.title") == "Orchard", 3)

    # Keys.

    def test_the_page_takes_only_the_keys_the_program_or_the_window_acts_on(self):
        ctrl, shift, alt = Keys.CONTROL, Keys.SHIFT, Keys.ALT
        cases = {  # keys held, key pressed: taken on index.html, on lower.html
            ((), "x"): (False, False), ((), "p"): (True, True), ((shift,), "P"): (True, False),
            ((), Keys.ARROW_DOWN): (True, False), ((ctrl,), Keys.F5): (True, True),
            ((ctrl,), Keys.F12): (True, True), ((), Keys.PAUSE): (True, True),
            ((), Keys.F5): (False, False), ((ctrl,), "r"): (False, False),
            ((ctrl,), "="): (False, False), ((ctrl,), "-"): (False, False),
            ((ctrl,), "0"): (False, False), ((ctrl,), "f"): (False, False),
            ((ctrl,), "p"): (False, False), ((ctrl,), "s"): (False, False),
            ((ctrl,), "d"): (False, False), ((ctrl,), "l"): (False, False),
            ((alt,), Keys.ARROW_LEFT): (False, False), ((), Keys.BACKSPACE): (False, False),
            ((), Keys.TAB): (False, False), ((), Keys.ESCAPE): (False, False),
            ((), Keys.F1): (False, False), ((), Keys.F3): (False, False),
            ((), Keys.F6): (False, False), ((ctrl, shift), "i"): (False, False),
        }
        for which, name in enumerate(["index.html", "lower.html"]):
            page = self.open(name)
            page.script("""window.taken = [];
              window.addEventListener("keydown", (e) => {  // after the page's own listener
                if (!["Control", "Shift", "Alt"].includes(e.key)) taken.push(e.defaultPrevented);
                e.preventDefault();  // the browser does nothing with it here
              });""")
            for (held, key), kept in cases.items():
                chain = ActionChains(page.driver)
                for modifier in held:
                    chain.key_down(modifier)
                chain.send_keys(key)
                for modifier in held:
                    chain.key_up(modifier)
                chain.perform()
                self.assertEqual(page.script("return taken.splice(0)"), [kept[which]],
                                 "%s %r on %s" % (held, key, name))
            # One that every screen shows: the keys above may have left a screen without "c".
            button = page.driver.find_element(By.ID, "pause")
            page.script("arguments[0].focus()", button)
            for key in ["p", Keys.ARROW_DOWN, Keys.F12]:
                page.press(key)
                self.assertEqual(page.script("return taken.splice(0)"), [False],
                                 "%r while a button has the focus" % key)
            page.close()
            self.page = None

    def test_tab_enter_and_space_reach_and_press_the_buttons(self):
        for key, shown in [(Keys.ENTER, "wallgm.bmp"), (Keys.SPACE, "Instru.bmp")]:
            page = self.open()
            tabs = 1 if shown == "wallgm.bmp" else 2
            for _ in range(tabs):
                page.press(Keys.TAB)
            focused = page.script("return document.activeElement.dataset.key")
            self.assertEqual(focused, "p" if tabs == 1 else "i")
            page.press(key)
            self.assertTrue(page.shows(shown, 0.9), "%r presses the %s button" % (key, focused))
            page.close()
            self.page = None

    def test_the_volume_slider_keeps_its_arrow_keys_from_the_game(self):
        page = self.open()
        page.script("document.querySelector('#settings').open = true")
        slider = page.driver.find_element(By.CSS_SELECTOR, "input[name=volume]")
        page.script("arguments[0].focus()", slider)
        page.press(Keys.ARROW_DOWN)  # 'P' to the game, were it to have it
        self.assertEqual(slider.get_attribute("value"), "99")
        time.sleep(0.3)
        self.assertTrue(page.shows("start.bmp"), "still the home screen")

    def test_an_alt_code_types_its_character_when_alt_is_let_go(self):
        page = self.open()
        (ActionChains(page.driver).key_down(Keys.ALT).send_keys(Keys.NUMPAD1, Keys.NUMPAD1,
                                                                 Keys.NUMPAD2)
         .key_up(Keys.ALT).perform())  # 112, 'p'
        self.assertTrue(page.shows("wallgm.bmp", 0.9), "Alt+112 plays, no other key needed")

    # Captures.

    def test_f12_saves_the_screen_scaled_by_whole_pixels(self):
        page = self.open()
        page.desktop(1003, 617)  # a canvas the browser smooths to an odd size
        folder = page.downloads()
        screen = page.screen()
        page.press(Keys.F12)
        shot = png_pixels(page.downloaded(folder, ".png"))
        shutil.rmtree(folder, ignore_errors=True)
        height, width = len(shot), len(shot[0])
        self.assertEqual((width, height), (960, 720))
        colours = {pixel for row in screen for pixel in row}
        self.assertLessEqual({pixel for row in shot for pixel in row}, colours)
        for y in range(height):
            for x in range(width):
                if shot[y][x] != screen[y * 200 // height][x * 320 // width]:
                    self.fail("pixel (%d, %d) shows screen pixel (%d, %d)'s neighbour"
                              % (x, y, x * 320 // width, y * 200 // height))

    def test_a_recordings_delays_add_up_to_its_time(self):
        page = self.open()
        page.start_game()
        page.falling()
        folder = page.downloads()
        page.script("""window.recorded = [];
          window.addEventListener("keydown", (e) => {
            if (e.key === "F12" && e.shiftKey) recorded.push(performance.now()); }, true);""")
        def shift_f12():
            ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(Keys.F12).key_up(
                Keys.SHIFT).perform()
        shift_f12()
        end = page.script("return window.orchardScreens") + 12  # a dozen screens of the game
        page.wait_for(lambda: page.script("return window.orchardScreens") >= end, 20)
        shift_f12()
        delays = gif_delays(page.downloaded(folder, ".gif"))
        shutil.rmtree(folder, ignore_errors=True)
        started, stopped = page.script("return recorded")
        self.assertGreater(len(delays), 6)
        self.assertAlmostEqual(sum(delays), (stopped - started) / 10, delta=2)

    # The phone's page.

    def test_the_phone_page_in_portrait_and_landscape(self):
        page = self.open()
        # A best count kept, beside the buttons.
        page.script("localStorage.setItem('orchard.best.orchard', JSON.stringify("
                    "{at: 1, count: 1234, data: 'AA'}))")
        for width, height, notch in PHONES:
            page.phone(width, height, notch)
            where = "%dx%d notch %s" % (width, height, notch)
            side, bottom = notch
            left, top, w, h = page.picture_box()
            if width > height:
                self.assertAlmostEqual(h, height, delta=0.5, msg="the whole height, " + where)
            else:
                self.assertAlmostEqual(w, width, delta=0.5, msg="the whole width, " + where)
            self.assertAlmostEqual(w, h * 4 / 3, delta=1, msg="the picture at 4:3, " + where)
            self.assertEqual(page.spilling_words(), [], "the words in their buttons, " + where)
            buttons = page.buttons()
            words = [b[0] for b in buttons]
            for letter, word in [("p", "play"), ("i", "instructions"), ("c", "credits"),
                                 ("b", "back"), ("h", "home"), ("e", "exit")]:
                self.assertIn("%s %s" % (letter, word), words, where)
            best = page.rect("#best")
            self.assertEqual(page.script("return document.getElementById('best').textContent"),
                             "best 1234")
            panels = [("%s panel" % which, *page.panel(which)) for which in ("settings", "games")]
            # Sideways, the columns keep 8 px off the screen's edges, or the notch's strip; an
            # open panel may reach them.
            edge = max(side, 8) if width > height else side
            for name, x, y, bw, bh in buttons + [("best", *best)]:
                self.assertTrue(x >= edge and y >= 0 and x + bw <= width - edge and
                                y + bh <= height - bottom, "%s on the screen, %s" % (name, where))
            for name, x, y, bw, bh in panels:
                self.assertTrue(x >= side and y >= 0 and x + bw <= width - side and
                                y + bh <= height, "%s on the screen, %s %s" % (name, where,
                                                                               (x, y, bw, bh)))
            for name, x, y, bw, bh in buttons + [("best", *best)]:
                self.assertTrue(x + bw <= left or x >= left + w or y + bh <= top or y >= top + h,
                                "%s beside the picture, %s" % (name, where))
            for name, x, y, bw, bh in buttons:
                self.assertGreaterEqual(min(bw, bh), 48, "%s, %s" % (name, where))
                if width < height:
                    self.assertGreater(y, height / 2, "%s in the thumb's reach, %s" % (name, where))

            def gap(a, b):
                return max(a[1] - (b[1] + b[3]), b[1] - (a[1] + a[3]),
                           a[2] - (b[2] + b[4]), b[2] - (a[2] + a[4]))
            exit_button = next(b for b in buttons if "exit" in b[0])
            self.assertGreaterEqual(min(gap(exit_button, b) for b in buttons if b != exit_button),
                                    16, "exit apart, " + where)

    def test_upright_the_picture_is_at_the_top_and_the_commands_in_one_column(self):
        page = self.open()
        for width, height, notch in PHONES:
            if width > height:
                continue
            with self.subTest("%dx%d" % (width, height)):
                page.phone(width, height, notch)
                self.assertLess(page.picture_box()[1], 1, "the picture at the top")
                lefts = {page.rect(b)[0] for b in page.driver.find_elements(
                    By.CSS_SELECTOR, "#commands > button, #games > summary")}
                self.assertEqual(len(lefts), 1, "the commands one above another, none alone: %s" % lefts)

    def test_a_finger_beside_a_button_steers_and_presses_nothing(self):
        page = self.open()
        for width, height in [(844, 390), (568, 320)]:
            with self.subTest("%dx%d" % (width, height)):
                page.phone(width, height)
                page.start_game()
                page.pause_key()
                x, y, w, h = page.rect("#sound")
                # Just outside the button, on the side of the picture: its right edge's column.
                page.touch("touchStart", [(x - 2, y + h / 2)])
                page.touch("touchEnd", [])
                self.assertTrue(page.steered(319), "the finger steers")
                self.assertEqual(page.script("return document.title"), "[PAUSED] Orchard",
                                 "and the sound is as it was")

    def test_exit_asks_first(self):
        page = self.open()
        page.phone(390, 844)
        asking = page.driver.find_element(By.ID, "asking")
        for answer in ("keep playing", "Escape", "a tap elsewhere"):
            with self.subTest(answer):
                page.tap(page.driver.find_element(By.CSS_SELECTOR, "button[data-key=e]"))
                page.wait_for(asking.is_displayed, 3, "the question")
                self.assertEqual(asking.text.splitlines()[0], "End the game?")
                if answer == "keep playing":
                    page.tap(page.driver.find_element(By.ID, "leave-no"))
                elif answer == "Escape":
                    page.press(Keys.ESCAPE)
                else:
                    page.touch("touchStart", [(4, 4)])
                    page.touch("touchEnd", [])
                page.wait_for(lambda: not asking.is_displayed(), 3, "the question gone")
                page.press("i")
                self.assertTrue(page.shows("Instru.bmp"), "the game goes on")
                page.press("b")
                self.assertFalse(page.driver.find_element(By.ID, "ended").is_displayed())
        page.tap(page.driver.find_element(By.CSS_SELECTOR, "button[data-key=e]"))
        page.tap(page.driver.find_element(By.ID, "leave-yes"))
        page.wait_for(lambda: page.driver.find_element(By.ID, "ended").is_displayed(), 5)

    def test_full_screen_asks_a_phone_for_landscape_and_failing_that_says_so(self):
        page = self.open()
        page.phone(390, 844)
        page.script("""window.locked = [];
          screen.orientation.lock = (how) => { locked.push(how);
            return Promise.reject(new DOMException("not here", "NotSupportedError")); };""")
        page.tap(page.driver.find_element(By.ID, "fullscreen"))
        page.wait_for(lambda: page.script("return !!document.fullscreenElement"), 3)
        page.wait_for(lambda: page.script("return locked.length"), 3)
        self.assertEqual(page.script("return locked"), ["landscape"])
        page.script("document.exitFullscreen()")
        page.wait_for(lambda: page.script("return !document.fullscreenElement"), 3)
        page.script("delete Element.prototype.requestFullscreen;"
                    "delete Element.prototype.webkitRequestFullscreen")
        page.tap(page.driver.find_element(By.ID, "fullscreen"))
        self.assertIn("full screen", page.wait_for(
            lambda: page.driver.find_element(By.ID, "notice").text, 3))
        self.assertEqual(page.rect("body"), [0, 0, 390, 844], "the page fills the screen")

    def test_a_tap_while_the_program_loads_is_not_lost(self):
        page = self.open()
        page.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": WHEN_HELD})
        page.driver.get(web_test.URL + "index.html")
        self.assertFalse(page.script("return window.orchardShown || 0"), "not started yet")
        sign_shown = "return !document.getElementById('loading').hidden"
        self.assertTrue(page.script(sign_shown), "the page says it is loading")
        page.driver.find_element(By.CSS_SELECTOR, "button[data-key=i]").click()
        page.script("orchardRelease()")
        self.assertTrue(page.shows("Instru.bmp"), "the tap opened the instructions")
        self.assertFalse(page.script(sign_shown), "and no longer says it is loading")

    def test_each_page_has_its_programs_title_before_the_program_runs(self):
        for name, title in [("index.html", "Orchard"),
                            ("lower.html", "Orchard (lowercase letters only)")]:
            with self.subTest(name):
                page = self.open()
                page.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": WHEN_HELD})
                page.driver.get(web_test.URL + name)
                self.assertFalse(page.script("return window.orchardShown || 0"), "not started")
                self.assertEqual(page.script("return document.title"), title, "while it loads")
                page.script("orchardRelease()")
                page.wait_for(lambda: page.script("return window.orchardShown || 0"))
                self.assertEqual(page.script("return document.title"), title, "once it runs")
                page.close()
                self.page = None

    def test_taps_and_keys_from_the_first_paint_reach_the_program_in_order(self):
        # The driver waits for a page it opens to load: this one is opened by another page of
        # its site, which taps and types on it while it cannot, as the browser hands them over.
        def tap(letter):
            return ("const b = held.document.querySelector('button[data-key=%s]');"
                    "b.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true,"
                    "  pointerType: 'touch'}));"
                    "b.dispatchEvent(new PointerEvent('pointerup', {bubbles: true,"
                    "  pointerType: 'touch'})); b.click();" % letter)

        def key(letter):
            return ("for (const kind of ['keydown', 'keyup'])"
                    "  held.document.body.dispatchEvent(new KeyboardEvent(kind, {bubbles: true,"
                    "    key: '%s', code: 'Key%s'}));" % (letter, letter.upper()))

        # Each: i opens the instructions, where p does nothing, b goes home and c to the
        # credits: a step lost or out of its place ends elsewhere.
        for steps in [[(tap, "i"), (key, "p"), (key, "b"), (tap, "c")],
                      [(key, "i"), (tap, "p"), (tap, "b"), (key, "c")]]:
            with self.subTest(" ".join(how.__name__ + " " + letter for how, letter in steps)):
                host = HeldScript()
                self.addCleanup(host.close)
                page = Play.__new__(Play)
                page.driver = Play.new_tab()
                self.page = page
                page.driver.get(host.url + "orchard.webmanifest")
                opener = page.driver.current_window_handle
                page.script("window.held = window.open(arguments[0], 'held')",
                            host.url + "index.html")
                page.wait_for(lambda: page.script(
                    "return held.location.pathname === '/index.html' &&"
                    "  !!held.document.querySelector('#leave button')"), 10, "the buttons shown")
                self.assertEqual(page.script("return typeof held.Orchard + ' ' +"
                                             "  typeof held.orchardLoading"),
                                 "undefined undefined", "neither the module nor the page's script")
                for how, letter in steps:
                    page.script(how(letter))
                host.release()
                page.wait_for(lambda: page.script("return held.orchardShown || 0"))
                page.driver.switch_to.window(
                    next(h for h in page.driver.window_handles if h != opener))
                self.assertTrue(page.shows("Credits.bmp"), "every step, in order")
                self.assertEqual(page.console(), [], "the console shows no error or warning")
                page.close()
                self.page = None

    def test_the_home_picture_shows_before_the_others_have_come(self):
        def hold_the_others(driver):  # their requests are held, never answered
            driver.execute_cdp_cmd("Fetch.enable", {"patterns": [
                {"urlPattern": "*" + name} for name in
                ["Instru.bmp", "Credits.bmp", "wallgm.bmp", "TheEnd.bmp"]]})
        page = self.open_failing(hold_the_others)
        self.assertTrue(page.shows("start.bmp"), "the home picture, the others still coming")
        self.assertTrue(page.script("return document.getElementById('loading').hidden"))

    # The settings.

    def test_the_panels_close_on_escape_and_on_a_tap_elsewhere(self):
        page = self.open()
        for width, height in [(390, 844), (844, 390), (568, 320)]:
            page.phone(width, height)
            for which in ("settings", "games"):
                for how in ("Escape", "a tap elsewhere"):
                    with self.subTest("%s, %s, %dx%d" % (which, how, width, height)):
                        page.tap(page.driver.find_element(By.CSS_SELECTOR, "#%s summary" % which))
                        page.wait_for(lambda: page.script(
                            "return document.getElementById(arguments[0]).open", which), 3)
                        if how == "Escape":
                            page.press(Keys.ESCAPE)
                        else:
                            left, top, w, h = page.picture_box()
                            page.touch("touchStart", [(left + 10, top + 10)])
                            page.touch("touchEnd", [])
                        page.wait_for(lambda: not page.script(
                            "return document.getElementById(arguments[0]).open", which), 3,
                            "the panel closed")
                        self.assertNotIn("[", page.script("return document.title"),
                                         "Escape went to the panel alone")

    def test_the_volume_slider_is_a_finger_wide_and_sliding_it_steers_nothing(self):
        page = self.open()
        for width, height in [(390, 844), (844, 390), (568, 320)]:
            with self.subTest("%dx%d" % (width, height)):
                page.phone(width, height)
                page.start_game()
                page.pause_key()
                x, column = page.column_x(30)
                _, top, _, h = page.picture_box()
                page.touch("touchStart", [(x, top + h / 2)])
                page.touch("touchEnd", [])
                self.assertTrue(page.steered(column))
                page.tap(page.driver.find_element(By.CSS_SELECTOR, "#settings summary"))
                sx, sy, sw, sh = page.rect("input[name=volume]")
                self.assertGreaterEqual(sh, 48, "the slider's height")
                page.touch("touchStart", [(sx + sw - 4, sy + sh / 2)])
                for step in range(1, 8):
                    page.touch("touchMove", [(sx + sw - 4 - step * (sw - 8) / 7, sy + sh / 2)])
                page.touch("touchEnd", [])
                self.assertLess(int(page.script(
                    "return document.querySelector('input[name=volume]').value")), 50, "slid")
                page.pause_key()  # the game goes on a few screens: the bucket stays
                screens = page.script("return window.orchardScreens")
                page.wait_for(lambda: page.script("return window.orchardScreens") > screens + 10)
                self.assertEqual(page.bucket(), min(column, BUCKET_LIMIT), "the bucket stayed")
                page.script("localStorage.clear()")

    def test_the_settings_panel_starts_at_the_defaults_and_keeps_changes(self):
        page = self.open()
        page.script("document.querySelector('#settings').open = true")

        def inputs():
            return {name: page.script(
                "const i = document.querySelector(`input[name=${arguments[0]}]`);"
                "return i.type === 'checkbox' ? i.checked : Number(i.value)", name)
                for name in ("volume", "mute", "pause-when-inactive")}
        self.assertEqual(inputs(), {"volume": 100, "mute": False, "pause-when-inactive": True})
        page.script("""const v = document.querySelector("input[name=volume]");
          v.value = 30; v.dispatchEvent(new Event("input", { bubbles: true }));""")
        page.driver.find_element(By.CSS_SELECTOR, "input[name=mute]").click()
        page.wait_for(lambda: page.script("return document.title") == "[MUTED] Orchard", 3)
        page.reload()
        page.script("document.querySelector('#settings').open = true")
        self.assertEqual(inputs(), {"volume": 30, "mute": True, "pause-when-inactive": True})
        self.assertEqual(page.script("return document.title"), "[MUTED] Orchard")


if __name__ == "__main__":
    web_test.main("__main__", "play")
