#!/usr/bin/python3
"""What the page keeps in the browser's storage, in headless Chromium, read as untrusted as a
file: damaged values are left out and the page plays; storage that is blocked or full is said
once, and what the page keeps lasts the visit; the settings changed outside their panel are
kept, and those kept reach the program after a reload (the tone's gain, the pause of a page
without the focus).

    storage_test.py SITE_FOLDER
"""
import base64
import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402  (takes SITE_FOLDER from the command line)
import after_game_test  # noqa: E402
from looks_test import FULL_GAIN, HEAR, STEER, chord, tones  # noqa: E402
from web_test import picture  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"
GOOD = {"at": 1700000000000, "count": 7,
        "data": base64.urlsafe_b64encode(FIXTURE.read_bytes()).decode().rstrip("=")}
UNKEPT = ("This browser keeps nothing of this page (its storage is full or blocked): the games "
          "and the settings last until the page is closed.")
# Before the page's scripts: the browser's storage as with its cookies blocked, or full.
BLOCKED = """Object.defineProperty(window, "localStorage", { configurable: true,
  get() { throw new DOMException("The operation is insecure.", "SecurityError"); } });"""
FULL = """Storage.prototype.setItem = function () {
  throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };"""
# A value whose words would run as a script, were they ever taken as the page's own HTML.
HOSTILE = '<img src=x onerror=\\"window.orchardHacked = 1\\">'


class Storage(after_game_test.PageTest):
    def open_with(self, source, page="index.html"):
        return self.open(page, lambda driver: driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": source}))

    def notice(self, page):
        return page.driver.find_element(By.ID, "notice").text

    def test_damaged_stored_values_are_left_out_and_the_page_plays(self):
        good = json.dumps(GOOD)
        games, best, settings = "orchard.games.orchard", "orchard.best.orchard", "orchard.settings"
        cases = [  # beside a whole game kept, and kept as the best: one damaged value
            (games, "5"), (games, "{}"), (games, '"words"'), (games, "not JSON {"),
            (games, "[5, null, \"x\", [], {}, %s]" % good),
            (games, '[{"at": "soon", "count": 1, "data": "AA"}, %s]' % good),
            (games, '[{"at": 1e300, "count": 1, "data": "AA"}, %s]' % good),
            (games, '[{"at": 1, "count": -1, "data": "AA"}, %s]' % good),
            (games, '[{"at": 1, "count": 1.5, "data": "AA"}, %s]' % good),
            (games, '[{"at": 1, "count": "%s", "data": "AA"}, %s]' % (HOSTILE, good)),
            (games, '[{"at": 1, "count": 1, "data": "%s"}, %s]' % (HOSTILE, good)),
            (best, "5"), (best, "[]"), (best, '{"at": "x", "count": 3, "data": "AA"}'),
            (best, '{"at": 1, "count": "%s", "data": "AA"}' % HOSTILE),
            (settings, "5"), (settings, "[]"), (settings, "not JSON {"),
            (settings, '{"volume": {}, "mute": 1}'),
        ]
        page = self.open()
        for key, value in cases:
            with self.subTest("%s = %s" % (key, value)):
                page.script("localStorage.clear(); for (const [key, value] of arguments[0])"
                            "  localStorage.setItem(key, value);",
                            [[games, "[%s]" % good], [best, good], [key, value]])
                page.reload()
                self.assertTrue(page.shows("start.bmp"), "the page plays")
                # A best left out leaves the game, and no best.
                self.assertEqual(self.listed(page), [("0007", key != best)])
                self.assertEqual(self.best_sign(page), "" if key == best else "best 0007")
                self.assertEqual(page.script(
                    "return [window.orchardHacked, document.querySelectorAll('img').length]"),
                    [None, 0], "no stored words taken as the page's HTML")
                self.assertEqual(page.script("return document.querySelector('#volume').value"),
                                 "100", "the settings at their defaults")
                page.press("i")
                self.assertTrue(page.shows("Instru.bmp"))
                page.press("b")
                self.assertEqual(page.console(), [])

    def test_a_game_after_a_damaged_list_is_kept_with_the_games_that_were_whole(self):
        page = self.open()
        page.script("localStorage.setItem('orchard.games.orchard', arguments[0])",
                    json.dumps([5, {"at": "soon"}, GOOD]))
        page.reload()
        page.play_to_the_end()
        # No best was kept: this game is the first.
        page.wait_for(lambda: self.listed(page) == [("0000", True), ("0007", False)], 5,
                      "the game kept before the one that was whole")
        page.reload()
        self.assertEqual(self.listed(page), [("0000", True), ("0007", False)], "and stored")

    def test_blocked_storage_is_said_once_and_what_is_kept_lasts_the_visit(self):
        page = self.open_with(BLOCKED)
        unkept = page.driver.find_element(By.ID, "unkept")
        self.assertTrue(unkept.is_displayed(), "said at once")
        self.assertEqual(unkept.text, UNKEPT)
        page.press("i")
        self.assertTrue(page.shows("Instru.bmp"))
        page.wait_for(lambda: not unkept.is_displayed(), 3, "the words gone with the screen")
        page.press("b")
        page.script("document.querySelector('#settings').open = true")
        page.driver.find_element(By.CSS_SELECTOR, "input[name=pause-when-inactive]").click()
        page.script("document.querySelector('#settings').open = false")
        for count, words in [(1, "count 0000: a new best"), (2, "count 0000; your best 0000")]:
            page.play_to_the_end()
            page.wait_for(lambda: self.notice(page) == words, 5, words)
            self.assertEqual(len(self.listed(page)), count, "the games of the visit listed")
            self.assertEqual(self.best_sign(page), "best 0000")
            self.assertFalse(unkept.is_displayed(), "said once only")
            page.press("h")
            self.assertTrue(page.shows("start.bmp"))
        page.script("window.dispatchEvent(new Event('blur'))")
        time.sleep(0.3)
        self.assertEqual(page.script("return document.title"), "Orchard",
                         "the setting changed holds for the visit")

    def test_full_storage_is_said_once(self):
        page = self.open_with(FULL)
        unkept = page.driver.find_element(By.ID, "unkept")
        self.assertFalse(unkept.is_displayed(), "nothing written yet")
        mute = page.driver.find_element(By.CSS_SELECTOR, "input[name=mute]")
        page.script("document.querySelector('#settings').open = true")
        mute.click()
        page.wait_for(unkept.is_displayed, 3, "the words, as the setting is not kept")
        self.assertEqual(unkept.text, UNKEPT)
        self.assertEqual(page.script("return document.title"), "[MUTED] Orchard")
        page.press("i")
        page.wait_for(lambda: not unkept.is_displayed(), 3, "the words gone with the screen")
        page.script("document.querySelector('#settings').open = true")
        mute.click()
        page.wait_for(lambda: page.script("return document.title") == "Orchard", 3)
        time.sleep(0.2)
        self.assertFalse(unkept.is_displayed(), "said once only")

    # Settings outside their panel, and after a reload.

    def stored_settings(self, page):
        return json.loads(page.script("return localStorage.getItem('orchard.settings') || '{}'"))

    def test_the_sound_button_and_ctrl_f12_tick_the_panels_box_and_are_kept(self):
        hows = {"the sound button": lambda page: page.driver.find_element(By.ID, "sound").click(),
                "Ctrl+F12": lambda page: chord(page, "F12", "Control")}
        for name, switch in hows.items():
            with self.subTest(name):
                page = self.open()
                box = page.driver.find_element(By.CSS_SELECTOR, "input[name=mute]")
                for muted, title in [(True, "[MUTED] Orchard"), (False, "Orchard")]:
                    switch(page)
                    page.wait_for(lambda: page.script("return document.title") == title, 3)
                    self.assertEqual(box.is_selected(), muted, "the panel's box")
                    self.assertEqual(self.stored_settings(page).get("mute"), str(muted).lower())
                    page.reload()
                    box = page.driver.find_element(By.CSS_SELECTOR, "input[name=mute]")
                    self.assertEqual(page.script("return document.title"), title, "after a reload")
                    self.assertEqual(box.is_selected(), muted)
                page.close()

    def test_a_stored_volume_sets_the_tones_gain_after_a_reload(self):
        page = self.open_with(HEAR)
        page.script("localStorage.setItem('orchard.settings', '{\"volume\": \"30\"}')")
        page.reload()
        self.assertEqual(page.script("return document.querySelector('#volume').value"), "30")
        _, table = picture("wallgm.bmp")
        page.start_game()
        page.driver.execute_script(STEER, list(table[180]), 164)
        page.wait_for(lambda: tones(page.script("return window.orchardHeard")), 30, "a catch's tone")
        on, _ = tones(page.script("return window.orchardHeard"))[0]
        self.assertAlmostEqual(on["value"], FULL_GAIN * 0.3, places=4)

    def test_a_stored_pause_when_inactive_reaches_the_program_after_a_reload(self):
        page = self.open()
        for stored, title in [("false", "Orchard"), ("true", "[PAUSED] Orchard")]:
            with self.subTest(stored):
                page.script("localStorage.setItem('orchard.settings', arguments[0])",
                            json.dumps({"pause-when-inactive": stored}))
                page.reload()
                page.start_game()
                page.falling()
                page.script("window.dispatchEvent(new Event('blur'))")
                page.wait_for(lambda: page.script("return document.title") == title, 3)
                screens = page.script("return window.orchardScreens")
                if stored == "false":
                    page.wait_for(lambda: page.script("return window.orchardScreens") > screens + 5,
                                  5, "the game to go on")
                else:
                    time.sleep(0.5)
                    self.assertEqual(page.script("return window.orchardScreens"), screens)

    def test_a_bad_stored_volume_is_the_default(self):
        page = self.open()
        for bad in ["loud", "300", "-1", "", "30.5"]:
            with self.subTest(bad):
                page.script("localStorage.setItem('orchard.settings', arguments[0])",
                            json.dumps({"volume": bad}))
                page.reload()
                self.assertEqual(page.script("return document.querySelector('#volume').value"),
                                 "100")


if __name__ == "__main__":
    web_test.main("__main__", "storage")
