#!/usr/bin/python3
"""The web page in a real browser: headless Chromium, driven through ChromeDriver, the site
served on 127.0.0.1 by the test itself.

    web_test.py SITE_FOLDER
"""
import atexit
import base64
import http.server
import json
import os
import pathlib
import re
import shutil
import struct
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SITE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build-web/site").resolve()
FONT_SOURCE = pathlib.Path(__file__).resolve().parents[2] / "pc" / "font.cpp"
PICTURES_TEST = pathlib.Path(__file__).resolve().parents[1] / "pictures_test.cpp"
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def six_to_eight(value):
    six = value >> 2  # the colour registers keep 6 bits of the file's 8
    return (six << 2) | (six >> 4)


def picture(name):
    """The picture as the screen shows it: 320 x 200 RGB rows, top first."""
    data = (SITE / name).read_bytes()
    table = [tuple(six_to_eight(data[54 + i * 4 + c]) for c in (2, 1, 0)) for i in range(256)]
    rows = [data[1078 + y * 320:1078 + (y + 1) * 320] for y in range(200)]
    return [[table[i] for i in row] for row in reversed(rows)], table


def glyphs():
    """The digits of the PC's own font, as eight rows of eight pixels, ink True."""
    drawing = FONT_SOURCE.read_text()
    found = {}
    for match in re.finditer(r"^\[(\d)\]\n((?:[.#]{8}\n){8})", drawing, re.M):
        found[match.group(1)] = [[c == "#" for c in row] for row in match.group(2).split()]
    return found


DIGITS = glyphs()
# In the page: the count in the screen's top left corner, read as the digits above (what the
# steering hand asks when it is told how many catches to make).
COUNT = """window.orchardCount = () => {
  const digits = %s, d = window.orchardPicture.data;
  const white = (x, y) => d[(y * 320 + x) * 4] === 255 && d[(y * 320 + x) * 4 + 1] === 255 &&
    d[(y * 320 + x) * 4 + 2] === 255;
  let text = "";
  for (let cell = 0; cell < 4; ++cell) {
    const digit = Object.keys(digits).find((k) => digits[k].every((r, y) => r.every((ink, x) =>
      white(cell * 8 + x, y) === ink)));
    text += digit === undefined ? "?" : digit;
  }
  return text;
};
""" % json.dumps(DIGITS)
STEERING_HAND = (pathlib.Path(__file__).resolve().parent / "steering_hand.js").read_text()


def picture_checksums():
    """The five pictures' checksums, from the table every desktop build is tested against."""
    table = re.findall(r'\{"(\w+\.bmp)", 0x([0-9a-f]{16})\}', PICTURES_TEST.read_text())
    return {name: int(value, 16) for name, value in table}


def fnv1a(data):
    value = 0xcbf29ce484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return value


class Browser:
    """The one browser of a test process, started at its first page and ended at exit. A
    browser costs a few processor seconds to start and a tab a fraction of one: each page has a
    tab of its own in it instead, and nothing of the pages before it (see Page)."""

    driver = None
    profile = None

    @classmethod
    def get(cls):
        if cls.driver is None:
            cls.profile = tempfile.mkdtemp(prefix="orchard-chromium-")
            try:
                cls.driver = cls.start(cls.profile)
            except BaseException:
                cls.end()
                raise
        return cls.driver

    @staticmethod
    def start(profile):
        options = webdriver.ChromeOptions()
        for argument in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--window-size=800,700",
                         "--user-data-dir=" + profile]:
            options.add_argument(argument)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium will not start as root without
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        chromedriver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        # The browser's own scratch folders go in the profile too, and leave with it.
        scratch = os.path.join(profile, "tmp")
        os.mkdir(scratch)
        environment = dict(os.environ, TMPDIR=scratch)
        return webdriver.Chrome(service=Service(chromedriver, env=environment), options=options)

    @classmethod
    def end(cls):
        """Ends the browser and removes its profile, whatever state the browser is in."""
        driver, cls.driver = cls.driver, None
        try:
            if driver:
                driver.quit()
        except Exception:
            pass
        finally:
            if driver and driver.service.process and driver.service.process.poll() is None:
                driver.service.process.kill()
                driver.service.process.wait()
            if cls.profile:
                shutil.rmtree(cls.profile, ignore_errors=True)
            cls.profile = None


atexit.register(Browser.end)


class Page:
    """One page of the site, in a tab of its own of the process's browser. prepare(driver),
    when given, runs before the page loads (to hook the page's scripts or set the device it
    emulates); unless shown is false, the home picture is waited for. A page begins as on a
    first visit: its site's storage, service worker and cache cleared, its tab new (what the
    tab's own connection to the browser was told goes with it), downloads as the browser's own,
    the console's earlier lines read. close() closes the tab; a browser that fails to is ended,
    and the next page starts another. So is one that cannot open a page's tab (one of its tabs
    crashed, say, and every command since says so): the tab is asked of a new browser, once."""

    def __init__(self, page, prepare=None, shown=True):
        self.driver = None
        try:
            self.driver = self.new_tab()
            if prepare:
                prepare(self.driver)
            self.driver.get(URL + page)
            if shown:
                self.wait_for(lambda: self.script("return window.orchardShown || 0"))
            self.canvas = self.driver.find_element(By.ID, "picture")
        except BaseException:
            self.close()
            raise

    @classmethod
    def new_tab(cls):
        try:
            return cls.tab_of(Browser.get())
        except Exception:  # whatever the browser or its driver says
            Browser.end()
            return cls.tab_of(Browser.get())

    @staticmethod
    def tab_of(driver):
        earlier = driver.window_handles
        driver.switch_to.new_window("tab")
        tab = driver.current_window_handle
        for handle in earlier:
            driver.switch_to.window(handle)
            driver.close()
        driver.switch_to.window(tab)
        driver.execute_cdp_cmd("Page.bringToFront", {})  # a new tab has no focus of its own
        origin = URL.rstrip("/")
        driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin,
                                                              "storageTypes": "all"})
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "default"})
        driver.get_log("browser")
        return driver

    def close(self):
        """Closes the page's tab, leaving a blank one; the browser ends if that fails."""
        driver, self.driver = self.driver, None
        if not driver:
            return
        try:
            tab = driver.current_window_handle
            driver.switch_to.new_window("tab")
            blank = driver.current_window_handle
            driver.switch_to.window(tab)
            driver.close()
            driver.switch_to.window(blank)
        except Exception:
            if driver is Browser.driver:  # not a newer one, started since this page's failed
                Browser.end()

    def script(self, code):
        return self.driver.execute_script(code)

    def wait_for(self, condition, seconds=10.0, what="it"):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("waited %.0f s in vain for %s" % (seconds, what))

    def screen(self, pixels="window.orchardPicture.data"):
        """What the screen shows (or showed, where the page kept its pixels: RGBA, as the
        screen's): 200 rows of 320 RGB pixels, top first."""
        # The pixels come over as one base64 string: a list of 256,000 numbers took the browser
        # and its driver five times as long to hand over, and the tests poll the screen.
        flat = base64.b64decode(self.script(
            "const data = " + pixels + "; let text = '';"
            "for (let i = 0; i < data.length; i += 0x8000)"
            "  text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));"
            "return btoa(text)"))
        pixels = list(zip(flat[0::4], flat[1::4], flat[2::4]))  # RGBA to RGB, in C's time
        return [pixels[y * 320:(y + 1) * 320] for y in range(200)]

    def shows(self, name, share=1.0):
        """The screen shows the picture (at least that share of its pixels, where objects and
        text may lie over it)."""
        expected, _ = picture(name)

        def matches():
            shown = self.screen()
            same = sum(a == b for r1, r2 in zip(shown, expected) for a, b in zip(r1, r2))
            return same >= share * 64000

        try:
            return self.wait_for(matches, 5)
        except AssertionError:
            return False

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()
        time.sleep(0.15)

    def picture_box(self):
        """Where the picture lies on the page, in CSS pixels (fractions and all)."""
        return self.script("const r = document.getElementById('picture')"
                           ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")

    def move_to(self, x, y):
        """The mouse to the page's point (x, y), rounded to the whole pixel actions take."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
        actions.perform()

    def point_at_column(self, column, y=None):
        """The mouse over the middle of a screen column, at the picture's middle row or y."""
        left, top, width, height = self.picture_box()
        self.move_to(left + (column + 0.5) * width / 320, top + height / 2 if y is None else y)

    def commands(self):
        """The keys of the command buttons shown, in the bar's order."""
        return self.script("""return Array.from(document.querySelectorAll(
          '#bar button[data-key]')).filter((b) => b.checkVisibility(
            {visibilityProperty: true})).map((b) => b.dataset.key).join('')""")

    def text(self, row, column, count):
        shown = self.screen()
        text = ""
        for cell in range(column, column + count):
            for digit, rows in DIGITS.items():
                if all((shown[row * 8 + y][cell * 8 + x] == WHITE) == rows[y][x]
                       for y in range(8) for x in range(8)):
                    text += digit
                    break
            else:
                text += "?"
        return text

    def console(self):
        return [entry for entry in self.driver.get_log("browser")
                if entry["level"] in ("SEVERE", "WARNING")]


def whole_gif(data):
    """Whether the bytes are a GIF to its trailer: each block of it there, whole, and nothing
    after (a file still being written stops short of that)."""
    def sub_blocks(at):  # past a run of sub-blocks and the empty one that ends it
        while data[at]:
            at += 1 + data[at]
        return at + 1

    def colour_table(packed):
        return 3 << ((packed & 7) + 1) if packed & 0x80 else 0
    try:
        if data[:6] != b"GIF89a":
            return False
        at = 13 + colour_table(data[10])
        while data[at] != 0x3B:
            if data[at] == 0x21:  # an extension: its label, then its sub-blocks
                at = sub_blocks(at + 2)
            elif data[at] == 0x2C:  # an image: its place, its colours, its code size, its data
                at = sub_blocks(at + 10 + colour_table(data[at + 9]) + 1)
            else:
                return False
        return at == len(data) - 1
    except IndexError:
        return False


def objects(screen, colour):
    """The top left pixels of the blocks of one colour."""
    found = []
    for y in range(200):
        for x in range(320):
            if screen[y][x] == colour and (x == 0 or screen[y][x - 1] != colour) and (
                    y == 0 or screen[y - 1][x] != colour):
                found.append((x, y))
    return found


class BrowserTest(unittest.TestCase):
    """Each test's pages are closed, pass or fail; the last page opened must have shown no
    error or warning on its console."""

    def setUp(self):
        self.page = None

    def tearDown(self):
        if self.page and self.page.driver:
            self.assertEqual(self.page.console(), [], "the console shows no error or warning")

    def open(self, page="index.html", prepare=None):
        self.page = Page(page, prepare)
        self.addCleanup(self.page.close)
        return self.page


class WebPage(BrowserTest):
    def test_home_picture_is_the_bmp_through_its_colour_table(self):
        page = self.open()
        expected, _ = picture("start.bmp")
        self.assertEqual(page.screen(), expected)
        self.assertEqual(page.script("return document.title"), "Orchard")

    def test_keys_lead_from_screen_to_screen_and_the_buttons_type_them(self):
        page = self.open()
        for key, shown in [("i", "Instru.bmp"), ("b", "start.bmp"), ("c", "Credits.bmp"),
                           ("b", "start.bmp"), ("p", "wallgm.bmp")]:
            page.press(key)
            self.assertTrue(page.shows(shown, 0.9), "%s leads to %s" % (key, shown))
        page.close()
        page = self.open("index.html")
        page.driver.find_element(By.CSS_SELECTOR, "button[data-key=i]").click()
        self.assertTrue(page.shows("Instru.bmp"), "the i button opens the instructions")

    def test_down_arrow_starts_a_game_as_its_scan_code_is_p(self):
        page = self.open()
        page.press(Keys.ARROW_DOWN)
        self.assertTrue(page.shows("wallgm.bmp", 0.9))

    def test_the_lowercase_page_ignores_uppercase(self):
        page = self.open("lower.html")
        page.press("P")
        time.sleep(0.3)
        self.assertTrue(page.shows("start.bmp"), "P is ignored")
        page.press("p")
        self.assertTrue(page.shows("wallgm.bmp", 0.9), "p plays")

    def test_a_game_the_pointer_steers_counts_its_catch_and_ends_with_it(self):
        page = self.open()
        _, table = picture("wallgm.bmp")
        bucket, apple = table[198], table[180]
        page.press("p")
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        page.point_at_column(40)
        page.wait_for(lambda: objects(page.screen(), bucket)[:1] == [(40, 180)], 5)
        page.point_at_column(200)
        page.wait_for(lambda: objects(page.screen(), bucket)[:1] == [(200, 180)], 5)
        # Under the first apple until it is caught, then away from the next: the page's own
        # pointer events, as fast as its timers run (a loaded machine's driver, a round trip a
        # look and a move, came too late under the apple).
        page.driver.execute_script(COUNT + STEERING_HAND, list(apple), 164, 1)
        page.wait_for(lambda: page.text(0, 0, 4) == "0001", 30, "the count 0001")
        page.wait_for(lambda: page.shows("TheEnd.bmp", 0.95), 30, "the game's end")
        page.script("clearInterval(window.orchardSteering)")
        self.assertEqual(page.text(15, 17, 4), "0001", "the end screen shows the count")
        page.press("h")
        self.assertTrue(page.shows("start.bmp"))

    def test_sound_starts_with_the_first_key_and_not_before(self):
        page = self.open()
        page.point_at_column(100)  # a pointer event before any sound may start
        time.sleep(0.2)
        self.assertEqual(page.script("return window.orchardAudioState()"), "none")
        page.press("i")
        self.assertIn(page.script("return window.orchardAudioState()"), ("running", "suspended"))
        self.assertTrue(page.script("return window.orchardAudioStarted"), "the key unlocked it")

    def test_exit_leaves_the_blank_screen_and_play_again_starts_anew(self):
        page = self.open()
        page.press("e")
        page.wait_for(lambda: page.driver.find_element(By.ID, "ended").is_displayed(), 5)
        self.assertTrue(all(pixel == BLACK for row in page.screen() for pixel in row))
        # Nothing but "Play again" is left to press, and the keys reach no program.
        shown = [b.text for b in page.driver.find_elements(By.CSS_SELECTOR, "button, summary")
                 if b.is_displayed()]
        self.assertEqual(shown, ["Play again"])
        for keys in [Keys.PAUSE, Keys.CONTROL + Keys.F12, "p"]:
            ActionChains(page.driver).send_keys(keys).perform()
        page.script("window.dispatchEvent(new Event('blur'))")  # the window's focus gone
        time.sleep(0.3)
        self.assertEqual(page.script("return document.title"), "Orchard", "neither paused nor muted")
        self.assertTrue(all(pixel == BLACK for row in page.screen() for pixel in row))
        page.driver.find_element(By.ID, "again").click()
        self.assertTrue(page.shows("start.bmp"), "a new program shows the home picture")
        self.assertTrue(page.driver.find_element(By.CSS_SELECTOR, "button[data-key=p]")
                        .is_displayed(), "its buttons back")
        page.press("i")
        self.assertTrue(page.shows("Instru.bmp"), "and answers its keys")

    def test_f12_saves_a_png_and_shift_f12_records_a_gif(self):
        page = self.open()
        downloads = tempfile.mkdtemp(prefix="orchard-downloads-")
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})
        page.press(Keys.F12)
        png = page.wait_for(lambda: [f for f in os.listdir(downloads) if f.endswith(".png")], 5)
        self.assertEqual(pathlib.Path(downloads, png[0]).read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
        ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(Keys.F12).key_up(Keys.SHIFT).perform()
        page.press("i")
        page.press("b")
        ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(Keys.F12).key_up(Keys.SHIFT).perform()

        def whole():  # the GIF once all of it is written, however the browser writes it
            for name in os.listdir(downloads):
                data = pathlib.Path(downloads, name).read_bytes() if name.endswith(".gif") else b""
                if whole_gif(data):
                    return data
            return None
        data = page.wait_for(whole, 10, "a whole GIF")
        self.assertEqual(struct.unpack("<HH", data[6:10]), (640, 480))
        shutil.rmtree(downloads, ignore_errors=True)

    def test_a_tab_that_crashed_leaves_the_next_page_a_browser_that_works(self):
        crashed = Page("index.html")
        self.addCleanup(crashed.close)
        with self.assertRaises(WebDriverException):
            crashed.driver.execute_cdp_cmd("Page.crash", {})
        # The crashed tab left as a test that failed on the way may leave it, before its close.
        page = self.open()
        self.assertEqual(page.screen(), picture("start.bmp")[0])
        crashed.close()
        self.assertEqual(page.script("return document.title"), "Orchard", "its close ends nothing")

    def test_the_page_has_the_games_icon(self):
        page = self.open()
        icon = page.script("return document.querySelector('link[rel=icon]').href")
        data = (SITE / pathlib.Path(icon).name).read_bytes()
        self.assertEqual(struct.unpack("<HHH", data[:6]), (0, 1, 3))  # an icon of 3 sizes


class SitePictures(unittest.TestCase):
    def test_the_site_serves_the_five_pictures_of_the_desktop_build_byte_for_byte(self):
        checksums = picture_checksums()
        self.assertEqual(sorted(checksums),
                         sorted(["start.bmp", "Instru.bmp", "Credits.bmp", "wallgm.bmp",
                                 "TheEnd.bmp"]))
        for name, expected in checksums.items():
            with urllib.request.urlopen(URL + name) as response:
                data = response.read()
            self.assertEqual(len(data), 65078, name)
            self.assertEqual("%016x" % fnv1a(data), "%016x" % expected, name)


class PartLoader(unittest.TestLoader):
    """With ORCHARD_WEB_PART=K/N in the environment, loads every Nth test of a module from the
    Kth on, in the order of their names: N processes with K from 1 to N share a long file's
    tests between them, each with a browser of its own."""

    def loadTestsFromModule(self, module, *args, **kwargs):
        suite = super().loadTestsFromModule(module, *args, **kwargs)
        part = os.environ.get("ORCHARD_WEB_PART")
        if not part:
            return suite
        k, n = (int(number) for number in part.split("/"))

        def each(tests):
            for test in tests:
                yield from each(test) if isinstance(test, unittest.TestSuite) else [test]
        tests = sorted(each(suite), key=lambda test: test.id())
        return self.suiteClass(test for i, test in enumerate(tests) if i % n == k - 1)


def main(tests, label="web"):
    """Serves the site on 127.0.0.1 and runs the tests of the module named tests; the last line
    counts them, after label."""
    global URL

    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=str(SITE), **kwargs)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), QuietHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    URL = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        result = unittest.main(module=tests, verbosity=2, exit=False,
                               testLoader=PartLoader()).result
    finally:
        server.shutdown()
    # A test fails once, however many of its cases (subTest) fail.
    failing = result.failures + result.errors
    failed = len({getattr(test, "test_case", test).id() for test, _ in failing})
    print("%s: %d passed, %d failed" % (label, result.testsRun - failed, failed))
    sys.exit(1 if failed or not result.testsRun else 0)


if __name__ == "__main__":
    main("__main__")
