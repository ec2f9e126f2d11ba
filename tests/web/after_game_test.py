#!/usr/bin/python3
"""The page after a game, in headless Chromium, on phones held either way, tablets and desktops:
between home, a game, its end and home again nothing on the page moves or leaves the screen,
and the lines a game leaves over the picture go with the screen they belong to; the end screen
takes its key at once; a link or a file too long for any game is refused unread, and one cut
short is said to be.

    after_game_test.py SITE_FOLDER
"""
import base64
import os
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402  (takes SITE_FOLDER from the command line)
from play_test import Play  # noqa: E402
from web_test import BrowserTest, objects, picture  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

# Every layout the page has: phones held sideways from the narrowest 16:9 screen to the widest,
# phones upright from the smallest to the tallest, tablets either way, and desktop windows.
SIDEWAYS = [(568, 320), (640, 360), (667, 375), (736, 414), (740, 360), (800, 360), (844, 390),
            (915, 412), (932, 430)]
UPRIGHT = [(320, 568), (360, 640), (360, 740), (375, 667), (390, 844), (412, 915), (430, 932)]
TABLETS = [(768, 1024), (820, 1180), (1024, 1366), (1024, 768), (1180, 820), (1366, 1024)]
DESKTOPS = [(800, 600), (1003, 617), (1280, 800), (1366, 768), (1920, 1080)]
LAYOUTS = ([(w, h, True) for w, h in SIDEWAYS + UPRIGHT + TABLETS] +
           [(w, h, False) for w, h in DESKTOPS])

FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"
MEGABYTE = 1 << 20  # the largest replay file

# Where everything lies: the picture, each control of the bar (shown or keeping its place
# empty), the lines over the screen and the games' panel when open.
PLACES = r"""
const box = (e) => { const r = e.getBoundingClientRect();
  return [r.left, r.top, r.width, r.height]; };
const shown = (e) => e.checkVisibility({ visibilityProperty: true });
return {
  picture: box(document.getElementById("picture")),
  controls: Array.from(document.querySelectorAll("#bar button:not(#games div button), #bar summary, #best")).map(
    (e) => [e.id || e.textContent.trim(), ...box(e), shown(e)]),
  lines: Array.from(document.querySelectorAll("#lines > *")).filter(shown).map(
    (e) => [e.id, ...box(e)]),
  panel: document.getElementById("games").open ? box(document.querySelector("#games > div")) : null,
};
"""


# Before the page's scripts: the length of each link the page hands a module, in order
# (window.orchardLinksHanded), as it writes it into the module's files.
HANDED = r"""
window.orchardLinksHanded = [];
Object.defineProperty(window, "Orchard", { configurable: true,
  get() { return this.orchardModule; },
  set(made) {
    this.orchardModule = (options) => made(Object.assign({}, options, { preRun: [(module) => {
      const write = module.FS_writeFile;
      module.FS_writeFile = (path, data, ...rest) => {
        if (path === "/replay-link") window.orchardLinksHanded.push(data.length);
        return write(path, data, ...rest);
      };
    }].concat(options.preRun || []) }));
  } });
"""


def link_data(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def overlap(a, b):
    """Whether two boxes (x, y, width, height) share more than an edge."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class Layouts(Play):
    """A page whose viewport is set to each layout in turn, without a reload: what a screen
    shows, and where, from one state of the page to the next."""

    def layout(self, width, height, mobile):
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        previous = None
        for _ in range(40):  # the page's layout, then the module's placing of the picture
            self.driver.execute_async_script(
                "requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
            now = self.script(PLACES)
            if now == previous:
                return now
            previous = now
        raise AssertionError("the page never settled at %dx%d" % (width, height))

    def play_to_the_end(self):
        """A game that catches nothing: the pointer kept away from the lowest apple."""
        _, table = picture("wallgm.bmp")
        apple = table[180]
        self.start_game()
        end = time.monotonic() + 60
        while time.monotonic() < end and not self.shows("TheEnd.bmp", 0.95):
            falling = [(x, y) for x, y in objects(self.screen(), apple) if y <= 164]
            if falling:
                x = max(falling, key=lambda a: a[1])[0]
                self.point_at_column(319 if x < 160 else 0)
        assert self.shows("TheEnd.bmp", 0.95), "the game ended"


class PageTest(BrowserTest):
    """Tests of pages with the layouts' and the game's ways (Layouts)."""

    def open(self, page="index.html", prepare=None):
        self.page = Layouts(page, prepare)
        self.addCleanup(self.page.close)
        return self.page

    def lines(self, page):
        """The lines shown over the screen, by their names."""
        return [line[0] for line in page.script(PLACES)["lines"]]

    def listed(self, page):
        """The games the list shows, in order: each one's count and whether it says it is the
        best."""
        page.script("document.getElementById('games').open = true")
        items = page.script("return Array.from(document.querySelectorAll('#game-list li'))"
                            ".map((li) => [li.querySelector('b').textContent, li.textContent])")
        page.script("document.getElementById('games').open = false")
        return [(count, "(best)" in text) for count, text in items]

    def best_sign(self, page):
        """The best count beside the buttons, as shown ("" when there is none)."""
        return page.script("const b = document.getElementById('best');"
                           "return b.checkVisibility({visibilityProperty: true}) ? b.textContent : ''")

    def item_button(self, page, index, words):
        """A button of a game in the list, the list opened."""
        page.script("document.getElementById('games').open = true")
        item = page.driver.find_elements(By.CSS_SELECTOR, "#game-list li")[index]
        return item.find_element(By.XPATH, ".//button[text()='%s']" % words)

    def drop(self, page, name, data=None, size=None):
        """A file dropped onto the page: its bytes, or size zero bytes."""
        page.script("""const [name, data, size] = arguments;
          const bytes = data === null ? new Uint8Array(size)
            : Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
          const files = new DataTransfer();
          files.items.add(new File([bytes], name));
          window.dispatchEvent(new DragEvent("drop", { dataTransfer: files, bubbles: true,
            cancelable: true }));""", name, None if data is None else
                    base64.b64encode(data).decode(), size)



class AfterGame(PageTest):
    def check_places(self, page, state, homes):
        """At every layout, the page in this state has everything where it was at home, on the
        screen, and its lines over the screen, clear of every control and of the open panel."""
        for (width, height, mobile), home in zip(LAYOUTS, homes):
            where = "%s, %dx%d" % (state, width, height)
            now = page.layout(width, height, mobile)
            for before, after in zip(home["controls"], now["controls"]):
                for a, b in zip(before[1:5], after[1:5]):
                    self.assertAlmostEqual(a, b, delta=0.5, msg="%s stays, %s: %s, then %s" % (
                        before[0], where, before, after))
            for a, b in zip(home["picture"], now["picture"]):
                self.assertAlmostEqual(a, b, delta=0.5, msg="the picture stays, %s: %s, then %s"
                                       % (where, home["picture"], now["picture"]))
            for name, x, y, w, h, *shown in now["controls"] + now["lines"]:
                if shown == [False]:
                    continue
                self.assertTrue(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                                "%s on the screen, %s: %s" % (name, where, (x, y, w, h)))
            for name, *line in now["lines"]:
                for control in now["controls"]:
                    if control[5]:
                        self.assertFalse(overlap(line, control[1:5]), "%s clear of %s, %s" % (
                            name, control[0], where))
                if now["panel"]:
                    self.assertFalse(overlap(line, now["panel"]),
                                     "%s clear of the games' panel, %s" % (name, where))
            yield now

    def homes(self, page):
        return [page.layout(*layout) for layout in LAYOUTS]

    def test_nothing_moves_from_home_to_a_game_its_end_and_home_again(self):
        page = self.open()  # a first visit: no best yet, one after the game
        homes = self.homes(page)
        page.play_to_the_end()
        page.wait_for(lambda: self.lines(page) == ["offer"], 5, "the offer to share the game")
        # The end, with the notice, the offer, and the offer's link.
        list(self.check_places(page, "the end", homes))
        page.driver.find_element(By.ID, "share").click()
        page.wait_for(lambda: page.driver.find_element(By.ID, "link").is_displayed(), 3)
        list(self.check_places(page, "the link shown", homes))
        page.script("document.getElementById('games').open = true")
        for now in self.check_places(page, "the games' panel open", homes):
            self.assertGreater(now["panel"][3], 40, "the panel shows some of the list")
        page.script("document.getElementById('games').open = false")
        page.press("h")
        self.assertTrue(page.shows("start.bmp"))
        page.wait_for(lambda: self.lines(page) == [], 3, "the offer gone with the end screen")
        list(self.check_places(page, "home again", homes))
        page.start_game()
        list(self.check_places(page, "the next game", homes))
        self.assertEqual(self.lines(page), [], "nothing left of the game before")

    def test_a_replay_and_a_refused_link_move_nothing_either(self):
        page = self.open()
        homes = self.homes(page)
        page.script("location.hash = '#replay=' + arguments[0]", link_data(FIXTURE.read_bytes()))
        page.wait_for(lambda: self.lines(page) == ["offer"], 10, "the replay's line")
        list(self.check_places(page, "a replay", homes))
        page.script("location.hash = '#replay=' + arguments[0]", link_data(b"no game"))
        page.wait_for(lambda: self.lines(page) == ["refused"], 10, "the refusal")
        list(self.check_places(page, "a link refused", homes))
        page.press("i")
        self.assertTrue(page.shows("Instru.bmp"))
        page.wait_for(lambda: self.lines(page) == [], 3, "the refusal gone with the home screen")

    def test_the_lines_go_with_exit(self):
        page = self.open()
        page.script("location.hash = '#replay=' + arguments[0]", link_data(b"no game"))
        page.wait_for(lambda: self.lines(page) == ["refused"], 10, "the refusal")
        page.press("e")
        page.wait_for(lambda: page.driver.find_element(By.ID, "ended").is_displayed(), 5)
        self.assertEqual(self.lines(page), [])

    # The end screen's key.

    def test_the_end_screen_takes_its_key_while_the_games_notice_shows(self):
        page = self.open()
        page.play_to_the_end()
        notice = page.driver.find_element(By.ID, "notice")
        page.wait_for(lambda: "count 0000" in notice.text, 3, "the game's notice")
        page.press("h")
        self.assertTrue(page.shows("start.bmp"), "home")
        self.assertIn("count 0000", notice.text, "home came before the notice went")

    # Long links and files.

    def refusal(self, page):
        return page.wait_for(lambda: page.driver.find_element(By.ID, "refused").text, 10,
                             "the refusal")

    def test_a_link_longer_than_any_game_is_refused_unread_and_a_long_one_read(self):
        page = self.open(prepare=lambda driver: driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": HANDED}))
        for name, data, words, handed in [
                # Longer than the module's stack, which an argument was copied onto.
                ("300 000 characters", link_data(b"\x00" * 225_000), "not a replay file", True),
                ("a file of 1 MB", "A" * -(-MEGABYTE * 4 // 3), "not a replay file", True),
                ("a file of 1 MB and a byte", "A" * -(-(MEGABYTE + 1) * 4 // 3),
                 "larger than 1 MB", False),
                ("a file of 1.3 MB", "A" * 1_800_000, "larger than 1 MB", False)]:
            with self.subTest(name):
                page.script("location.hash = '#replay=' + arguments[0]", data)
                self.assertEqual(self.refusal(page),
                                 "This link's game cannot be played here: %s." % words)
                self.assertEqual(page.script("return orchardLinksHanded.splice(0)"),
                                 [len(data)] if handed else [], "what the module was handed")
                self.assertTrue(page.shows("start.bmp"), "home, and the game goes on")
                page.press("i")
                self.assertTrue(page.shows("Instru.bmp"))
                page.reload()  # the address keeps the link
                self.assertEqual(self.refusal(page),
                                 "This link's game cannot be played here: %s." % words)
                page.script("orchardLinksHanded.splice(0)")
                self.assertTrue(page.shows("start.bmp"))
                page.script("history.replaceState(null, '', location.pathname)")
                page.reload()

    def test_a_link_cut_short_says_so(self):
        data = link_data(FIXTURE.read_bytes())
        page = self.open()
        for cut in (1, 2, 3, 5):
            with self.subTest(cut=cut):
                page.script("location.hash = '#replay=' + arguments[0]", data[:-cut])
                self.assertEqual(self.refusal(page),
                                 "This link's game cannot be played here: cut short.")
                page.script("history.replaceState(null, '', location.pathname)")
                page.reload()

    def test_a_dropped_file_is_watched_or_refused_in_its_own_words(self):
        page = self.open()
        self.drop(page, "photo.jpg", size=MEGABYTE + 1)
        self.assertEqual(self.refusal(page),
                         "The file \u201cphoto.jpg\u201d cannot be played here: larger than 1 MB.")
        self.assertEqual(page.script("return location.hash"), "", "not read, nor made a link")
        self.drop(page, "photo.jpg", size=200_000)
        self.assertEqual(self.refusal(page),
                         "The file \u201cphoto.jpg\u201d cannot be played here: not a replay file.")
        self.assertTrue(page.shows("start.bmp"))
        self.drop(page, "a game.orchard-replay", FIXTURE.read_bytes())
        page.wait_for(lambda: page.script("return document.title") == "[REPLAY] Orchard", 10)
        self.assertEqual(self.lines(page), ["offer"])
        page.close()
        page = self.open("lower.html")
        self.drop(page, "a game.orchard-replay", FIXTURE.read_bytes())
        self.assertEqual(self.refusal(page), "The file \u201ca game.orchard-replay\u201d cannot "
                         "be played here: a game of Orchard: play it with orchard.")
        # Reloaded, the game is the address's: a link's.
        page.reload()
        self.assertTrue(self.refusal(page).startswith("This link's game cannot be played here"))


if __name__ == "__main__":
    web_test.main("__main__", "after a game")
