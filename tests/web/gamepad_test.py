#!/usr/bin/python3
"""A game controller on the page, in headless Chromium: the browser's Gamepad API stood in for
by a pad of the "standard" layout that the test holds (navigator.getGamepads answers with it).

    gamepad_test.py SITE_FOLDER
"""
import time
import unittest

import web_test  # takes the site folder from the command line
from web_test import Page, objects, picture

# A pad of the standard layout: 17 buttons, 4 axes; the page is told it is connected.
STUB = """
window.testPad = {index: 0, id: "test pad", connected: true, mapping: "standard",
  buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
  axes: [0, 0, 0, 0], timestamp: 0};
window.testPadPolls = 0;
navigator.getGamepads = () => { window.testPadPolls++; return window.testPad ? [window.testPad] : []; };
window.dispatchEvent(new Event("gamepadconnected"));
"""
RIGHTMOST = 270  # the bucket's left column at the right edge: 50 columns wide, it ends at 319
# Standard layout numbers, the test's own: the page's script knows none of them.
A, B, X, Y, BACK, START, GUIDE, DPAD_LEFT, DPAD_RIGHT = 0, 1, 2, 3, 8, 9, 16, 14, 15
# The rest of the standard layout, which the game leaves alone: the shoulder buttons and
# triggers, the sticks pressed, the D-pad up and down.
UNUSED = {"left shoulder": 4, "right shoulder": 5, "left trigger": 6, "right trigger": 7,
          "left stick pressed": 10, "right stick pressed": 11, "D-pad up": 12, "D-pad down": 13}


class PadPage(unittest.TestCase):
    def setUp(self):
        self.page = Page("index.html")
        self.page.script(STUB)
        self.found()

    def found(self):
        """Waits for the page to read the pad each frame: it listens for pads now and then, and
        the one the browser showed before may have come between."""
        self.page.wait_for(lambda: self.polls_in(3) >= 3, 8, "the page reading the pad")

    def polls_in(self, count):
        polls = self.page.script("return window.testPadPolls")
        self.frames(count)
        return self.page.script("return window.testPadPolls") - polls

    def again(self):
        """A new page, with a new pad."""
        self.assertEqual(self.page.console(), [], "the console shows no error or warning")
        self.page.close()
        self.setUp()

    def tearDown(self):
        self.assertEqual(self.page.console(), [], "the console shows no error or warning")
        self.page.close()

    def hold(self, button, pressed=True):
        self.page.script("window.testPad.buttons[%d].pressed = %s" % (button, str(pressed).lower()))
        self.frames(2)  # seen by the page's poll

    def press(self, button):
        self.hold(button)
        self.hold(button, False)

    def push(self, across):
        self.page.script("window.testPad.axes[0] = %r" % across)

    def frames(self, count):
        """Waits for that many of the page's animation frames."""
        self.page.driver.execute_async_script(
            "const done = arguments[0]; let left = %d;"
            "const next = () => (--left ? requestAnimationFrame(next) : done());"
            "requestAnimationFrame(next);" % count)

    def bucket_x(self):
        _, table = picture("wallgm.bmp")
        found = objects(self.page.screen(), table[198])
        return found[0][0] if found else None

    def test_a_plays_and_the_stick_and_d_pad_steer_the_bucket(self):
        page = self.page
        self.press(A)
        self.assertTrue(page.shows("wallgm.bmp", 0.9), "A plays")
        self.push(1.0)
        page.wait_for(lambda: self.bucket_x() == RIGHTMOST, 5)
        self.push(-1.0)
        page.wait_for(lambda: self.bucket_x() == 0, 5)
        self.push(0.1)  # within the dead zone: it stays
        self.frames(10)
        self.assertEqual(self.bucket_x(), 0)
        self.hold(DPAD_RIGHT)
        page.wait_for(lambda: self.bucket_x() == RIGHTMOST, 5)
        self.hold(DPAD_RIGHT, False)

    def test_each_button_of_the_standard_layout_does_what_it_says(self):
        page = self.page
        title = lambda: page.script("return document.title")  # noqa: E731
        ended = lambda: page.script(  # noqa: E731
            "return !document.getElementById('ended').hidden")
        for name, button, before, after in [
                ("A", A, None, "wallgm.bmp"), ("B", B, "i", "start.bmp"),
                ("X", X, None, "Instru.bmp"), ("Y", Y, None, "Credits.bmp"),
                ("X from the credits", X, "c", "Credits.bmp")]:
            with self.subTest(name):
                self.again()
                page = self.page
                if before:
                    page.press(before)
                self.press(button)
                self.assertTrue(page.shows(after, 0.9), "%s shows %s" % (name, after))
        with self.subTest("Back"):
            self.again()
            page = self.page
            self.press(BACK)
            page.wait_for(ended, 5, "the program to end")
        with self.subTest("Start"):
            self.again()
            page = self.page
            self.press(START)
            self.assertTrue(page.shows("start.bmp"), "home, nothing to go back from")
            self.press(A)
            page.wait_for(lambda: page.shows("TheEnd.bmp", 0.95), 30, "an unsteered game's end")
            self.press(START)
            self.assertTrue(page.shows("start.bmp"), "Start goes home from the end of a game")
        with self.subTest("Guide"):
            self.again()
            page = self.page
            self.press(GUIDE)
            page.wait_for(lambda: title() == "[PAUSED] Orchard", 5, "the pause")
        for name, button, start, end in [("D-pad left", DPAD_LEFT, 1.0, 0),
                                         ("D-pad right", DPAD_RIGHT, -1.0, RIGHTMOST)]:
            with self.subTest(name):
                self.again()
                page = self.page
                self.press(A)
                self.assertTrue(page.shows("wallgm.bmp", 0.9))
                self.push(start)
                page.wait_for(lambda: self.bucket_x() == RIGHTMOST - end, 5, "the far side")
                self.push(0)
                self.hold(button)
                page.wait_for(lambda: self.bucket_x() == end, 5, "%s steers" % name)
                self.hold(button, False)
        # The others do nothing: on the home screen, and in a game, held, the bucket stays.
        self.again()
        page = self.page
        for name, button in UNUSED.items():
            with self.subTest(name):
                self.press(button)
        self.frames(10)
        self.assertTrue(page.shows("start.bmp"), "still home")
        self.assertEqual(title(), "Orchard", "not paused")
        self.press(A)
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        self.push(1.0)
        page.wait_for(lambda: self.bucket_x() == RIGHTMOST, 5)
        self.push(0)
        for name, button in UNUSED.items():
            with self.subTest(name + " in a game"):
                self.hold(button)
                self.frames(20)
                self.assertEqual(self.bucket_x(), RIGHTMOST, "the bucket stays")
                self.hold(button, False)

    def test_start_and_back_pause_guide_goes_on_and_b_goes_back(self):
        page = self.page
        self.hold(START)
        self.hold(BACK)
        page.wait_for(lambda: page.script("return document.title") == "[PAUSED] Orchard", 5)
        self.hold(BACK, False)
        self.hold(START, False)
        self.press(GUIDE)
        page.wait_for(lambda: page.script("return document.title") == "Orchard", 5)
        self.assertTrue(page.shows("start.bmp"), "neither h nor e was typed: still home")
        page.press("i")
        self.assertTrue(page.shows("Instru.bmp"))
        self.press(B)
        self.assertTrue(page.shows("start.bmp"), "B goes back home")

    def test_the_page_polls_only_while_a_pad_is_connected(self):
        page = self.page
        self.assertGreaterEqual(self.polls_in(10), 10, "each frame while one is there")
        page.script("window.testPad = null")
        self.frames(2)  # the poll finds none and stops
        # Now and then the page looks whether one came: at most once in those frames.
        self.assertLessEqual(self.polls_in(10), 1)

    def test_no_pad_is_looked_for_while_a_hand_is_on_the_mouse(self):
        page = self.page
        page.script("window.testPad = null")
        self.frames(2)  # the poll finds none and stops
        polls = page.script("return window.testPadPolls")
        end, column = time.monotonic() + 5, 0
        while time.monotonic() < end:
            page.point_at_column(column % 320)
            column += 40
            time.sleep(0.2)
        self.assertEqual(page.script("return window.testPadPolls"), polls, "no look while it moves")
        page.wait_for(lambda: page.script("return window.testPadPolls") > polls, 6,
                      "a look once the mouse rests")

    def test_a_pad_that_comes_during_a_game_plays_it(self):
        page = self.page
        page.script("window.keptPad = window.testPad; window.testPad = null")
        self.frames(2)
        page.press("p")
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        # Its browser tells of it only when it asks, with no event: the page's look finds it.
        page.script("window.testPad = window.keptPad")
        self.found()
        self.push(1.0)
        page.wait_for(lambda: self.bucket_x() == RIGHTMOST, 5, "the stick steers")


if __name__ == "__main__":
    web_test.main("__main__", "gamepad")
