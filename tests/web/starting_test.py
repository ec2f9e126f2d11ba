#!/usr/bin/python3
"""How the page starts, in headless Chromium: what a player does while it loads (a pause tap,
an exit tap, a key that lets the sound start), a page opened hidden or without the focus, exit's
question, and a pad unplugged while its D-pad is held.

    starting_test.py SITE_FOLDER
"""
import pathlib
import shutil
import sys
import tempfile
import time
from unittest import mock

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402  (takes SITE_FOLDER from the command line)
import after_game_test  # noqa: E402
from after_game_test import Layouts, link_data  # noqa: E402
from gamepad_test import DPAD_RIGHT, RIGHTMOST, STUB  # noqa: E402
from looks_test import key_event  # noqa: E402
from play_test import HeldScript  # noqa: E402
from web_test import objects, picture  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"


class Starting(after_game_test.PageTest):
    def held_page(self):
        """A page whose module's script is held back: its buttons show, none of its own scripts
        has run. In a browser of its own, which does not wait for a page to load (this one
        cannot until it is let go). Returns the page and the holding host."""
        host = HeldScript()
        self.addCleanup(host.close)
        profile = tempfile.mkdtemp(prefix="orchard-held-")
        self.addCleanup(shutil.rmtree, profile, True)

        class Unwaiting(webdriver.ChromeOptions):
            def __init__(self):
                super().__init__()
                self.page_load_strategy = "none"
        with mock.patch.object(web_test.webdriver, "ChromeOptions", Unwaiting):
            driver = web_test.Browser.start(profile)
        self.addCleanup(driver.quit)
        page = Layouts.__new__(Layouts)
        page.driver = driver
        self.page = page  # its console checked at the end
        driver.get(host.url + "index.html")
        page.wait_for(lambda: page.script(
            "return !!document.querySelector('#leave button')"), 10, "the buttons shown")
        self.assertEqual(page.script("return typeof Orchard + ' ' + typeof orchardLoading"),
                         "undefined undefined", "neither the module nor the page's script")
        return page, host

    def started(self, page, host):
        host.release()
        page.wait_for(lambda: page.script("return window.orchardShown || 0"), 10, "the program")

    def test_while_the_page_loads_only_what_works_shows(self):
        page, host = self.held_page()
        settings = "return document.querySelector('#settings summary').checkVisibility(" \
            "{visibilityProperty: true})"
        self.assertEqual(page.commands(), "pice", "the home screen's commands, which wait")
        self.assertFalse(page.script(settings), "no settings before the program says them")
        self.started(page, host)
        self.assertEqual(page.commands(), "pice")
        self.assertTrue(page.script(settings))

    def test_a_pause_tap_while_the_page_loads_pauses(self):
        page, host = self.held_page()
        page.script("document.getElementById('pause').click()")
        self.started(page, host)
        page.wait_for(lambda: page.script("return document.title") == "[PAUSED] Orchard", 5)

    def test_an_exit_tap_while_the_page_loads_asks_first(self):
        page, host = self.held_page()
        page.script("document.querySelector('button[data-key=e]').click()")
        self.started(page, host)
        asking = page.driver.find_element(By.ID, "asking")
        page.wait_for(asking.is_displayed, 3, "the question")
        self.assertEqual(page.script("return document.activeElement.id"), "leave-no")
        self.assertFalse(page.driver.find_element(By.ID, "ended").is_displayed())

    def test_a_key_while_the_page_loads_lets_the_sound_start(self):
        page, host = self.held_page()
        key_event(page, "rawKeyDown", "PageUp")  # a key of no screen's: it only unlocks
        key_event(page, "keyUp", "PageUp")
        self.started(page, host)
        self.assertTrue(page.script("return window.orchardAudioStarted"), "the key let it start")

    def test_a_page_opened_hidden_does_not_run_until_it_shows(self):
        page = self.open()
        # Hidden, whatever the focus does: a page without it would pause too.
        page.script("localStorage.setItem('orchard.settings', '{\"pause-when-inactive\": \"false\"}')")
        window = page.cdp("Browser.getWindowForTarget")["windowId"]
        page.cdp("Browser.setWindowBounds", {"windowId": window,
                                             "bounds": {"windowState": "minimized"}})
        self.addCleanup(lambda: page.driver and page.cdp("Browser.setWindowBounds", {
            "windowId": window, "bounds": {"windowState": "normal"}}))
        # A page of its own (the one before would only take the link's new fragment).
        page.driver.get(web_test.URL + "index.html?hidden#replay=" + link_data(FIXTURE.read_bytes()))
        self.assertTrue(page.script("return document.hidden"))
        page.wait_for(lambda: page.script("return window.orchardShown || 0"), 10, "the program")
        page.wait_for(lambda: "[PAUSED]" in page.script("return document.title"), 3, "the pause")
        screens = page.script("return window.orchardScreens")
        time.sleep(1)
        self.assertEqual(page.script("return window.orchardScreens"), screens,
                         "the replay waits, unseen")
        page.cdp("Browser.setWindowBounds", {"windowId": window,
                                             "bounds": {"windowState": "normal"}})
        page.wait_for(lambda: page.script("return document.title") == "[REPLAY] Orchard", 5)
        page.wait_for(lambda: page.script("return window.orchardScreens") > screens + 5, 10,
                      "the replay going on")

    def test_a_page_opened_without_the_focus_waits_for_it(self):
        page = self.open()
        page.driver.switch_to.new_window("tab")  # not brought to the front: no focus
        page.driver.get(web_test.URL + "index.html")
        page.wait_for(lambda: page.script("return window.orchardShown || 0"), 10, "the program")
        self.assertFalse(page.script("return document.hasFocus()"))
        page.wait_for(lambda: page.script("return document.title") == "[PAUSED] Orchard", 3)
        page.cdp("Page.bringToFront")
        page.wait_for(lambda: page.script("return document.title") == "Orchard", 3)

    def test_exits_question_has_the_focus_on_keep_playing(self):
        page = self.open()
        page.driver.find_element(By.CSS_SELECTOR, "button[data-key=e]").click()
        asking = page.driver.find_element(By.ID, "asking")
        page.wait_for(asking.is_displayed, 3, "the question")
        self.assertEqual(page.script("return document.activeElement.id"), "leave-no")
        page.press(Keys.ENTER)
        page.wait_for(lambda: not asking.is_displayed(), 3, "the question answered")
        page.press("i")
        self.assertTrue(page.shows("Instru.bmp"), "the game goes on")
        self.assertFalse(page.driver.find_element(By.ID, "ended").is_displayed())

    def test_a_pad_unplugged_with_its_d_pad_held_lets_it_go(self):
        page = self.open()
        page.script(STUB)
        bucket_colour = picture("wallgm.bmp")[1][198]

        def bucket():
            found = objects(page.screen(), bucket_colour)
            return found[0][0] if found else None

        def frames(count):
            page.driver.execute_async_script(
                "const done = arguments[0]; let left = %d;"
                "const next = () => (--left ? requestAnimationFrame(next) : done());"
                "requestAnimationFrame(next);" % count)
        page.wait_for(lambda: page.script("return window.testPadPolls") > 3, 8, "the pad read")
        page.start_game()
        page.script("window.testPad.axes[0] = -1")
        page.wait_for(lambda: bucket() == 0, 5, "the bucket at the left")
        page.script("window.testPad.axes[0] = 0")
        page.script("window.testPad.buttons[%d].pressed = true" % DPAD_RIGHT)
        page.wait_for(lambda: (bucket() or 0) > 0, 5, "the bucket moving")
        page.script("window.testPad = null")  # unplugged, its D-pad held as it went

        def still():  # the bucket where it was ten frames before
            before = bucket()
            frames(10)
            return bucket() == before
        page.wait_for(still, 5, "the bucket to come to rest")
        self.assertLess(bucket(), RIGHTMOST, "short of the edge the held D-pad would take it to")


if __name__ == "__main__":
    web_test.main("__main__", "starting")
