#!/usr/bin/python3
"""Games kept, shared as links and watched on the page, in headless Chromium: a link made from
a game recorded without a window plays to its count; a game played on the page is shared and
its link watched in a browser of a profile of its own; bad links are said in one line and
leave the game at home; the list of games survives a reload.

    replay_test.py SITE_FOLDER
"""
import base64
import pathlib
import shutil
import tempfile
import time

import web_test
from selenium.webdriver.common.by import By
from web_test import Browser, BrowserTest, objects, picture

# A game of the steering hand, recorded on the scripted host (tools/record_steered_game), and
# the count its end screen shows; tests/CMakeLists.txt checks that it still checks out.
FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"
FIXTURE_COUNT = "0012"


def link_data(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def shown_and_displayed(page, element):
    return page.driver.find_element(By.ID, element).is_displayed()


class Replays(BrowserTest):
    def steer(self, page, catches):
        """A hand that follows the screen: under the next apple until the count shows catches,
        then away from it, until the game ends."""
        _, table = picture("wallgm.bmp")
        apple = table[180]
        self.assertTrue(page.shows("wallgm.bmp", 0.9))
        end_picture, _ = picture("TheEnd.bmp")
        end = time.monotonic() + 30
        while time.monotonic() < end:
            shown = page.screen()
            same = sum(a == b for r1, r2 in zip(shown, end_picture) for a, b in zip(r1, r2))
            if same >= 0.95 * 64000:
                break
            falling = [(x, y) for x, y in objects(shown, apple) if y <= 164]
            caught = page.text(0, 0, 4) >= "%04d" % catches
            if falling:
                x = max(falling, key=lambda a: a[1])[0]
                page.point_at_column(max(0, x - 20) if not caught else (319 if x < 160 else 0))
            time.sleep(0.03)

    def watch(self, page, data):
        page.driver.execute_script("location.hash = '#replay=' + arguments[0]", data)

    def end_screen_count(self, page, seconds=60):
        page.wait_for(lambda: page.shows("TheEnd.bmp", 0.95), seconds, "the end screen")
        return page.text(15, 17, 4)

    def test_a_link_made_from_a_recorded_game_plays_to_its_count(self):
        page = self.open()
        self.watch(page, link_data(FIXTURE.read_bytes()))
        page.wait_for(lambda: page.script("return document.title") == "[REPLAY] Orchard", 10)
        self.assertIn("Replay: " + FIXTURE_COUNT,
                      page.driver.find_element(By.ID, "offer").text)
        self.assertEqual(self.end_screen_count(page), FIXTURE_COUNT)
        # The end screen takes "h" alone, and its button alone shows.
        page.wait_for(lambda: page.commands() == "h", 3, "the end screen's commands")
        # Then the player plays; the page offers to watch again or play.
        page.wait_for(lambda: page.script("return document.title") == "Orchard", 5)
        self.assertTrue(shown_and_displayed(page, "watch-again"))
        page.driver.find_element(By.ID, "play-own").click()
        self.assertTrue(page.shows("start.bmp"))
        self.assertEqual(page.script("return location.hash"), "")

    def test_a_game_played_here_is_kept_shared_and_watched_elsewhere(self):
        page = self.open()
        page.press("p")
        self.steer(page, 1)
        count = self.end_screen_count(page)
        self.assertEqual(count, "0001")
        self.assertIn("best", page.driver.find_element(By.ID, "best").text)
        page.driver.find_element(By.ID, "share").click()
        link = page.wait_for(lambda: page.driver.find_element(By.ID, "link").get_attribute("value"))
        self.assertLessEqual(len(link), 4096)
        # Opened by someone else: a browser with a profile of its own.
        profile = tempfile.mkdtemp(prefix="orchard-other-")
        other = Browser.start(profile)
        try:
            other.get(link)
            elsewhere = web_test.Page.__new__(web_test.Page)
            elsewhere.driver = other
            self.assertEqual(self.end_screen_count(elsewhere), count)
        finally:
            other.quit()
            shutil.rmtree(profile, ignore_errors=True)

    def test_bad_links_are_said_in_one_line_and_leave_the_game_at_home(self):
        good = FIXTURE.read_bytes()
        newer = bytearray(good)
        newer[14] += 1  # the version after the magic
        rows = {
            "cut short": link_data(good[:len(good) // 2]),
            "garbage": link_data(b"this is no game at all, only words"),
            "not base64url": "%%%not*base64",
            "a newer version": link_data(bytes(newer)),
        }
        for name, data in rows.items():
            with self.subTest(name):
                page = self.open()
                self.watch(page, data)
                refused = page.wait_for(lambda: page.driver.find_element(By.ID, "refused").text, 10)
                self.assertNotIn("\n", refused)
                self.assertTrue(refused.startswith("This link's game cannot be played here"))
                self.assertTrue(page.shows("start.bmp"))
                self.assertEqual(page.console(), [])
        page = self.open("lower.html")
        self.watch(page, link_data(good))
        refused = page.wait_for(lambda: page.driver.find_element(By.ID, "refused").text, 10)
        self.assertIn("play it with orchard", refused)
        self.assertTrue(page.shows("start.bmp"))

    def test_the_list_of_games_survives_a_reload(self):
        page = self.open()
        page.press("p")
        self.steer(page, 0)  # away from the first apple: a game of 0000
        self.assertEqual(self.end_screen_count(page), "0000")
        page.driver.refresh()
        page.wait_for(lambda: page.script("return window.orchardShown || 0"))
        page.script("document.querySelector('#games').open = true")
        items = page.driver.find_elements(By.CSS_SELECTOR, "#game-list li")
        self.assertEqual(len(items), 1)
        self.assertIn("0000", items[0].text)
        self.assertIn("best 0000", page.driver.find_element(By.ID, "best").text)
        for words in ("watch", "share", "download", "delete"):
            self.assertIn(words, items[0].text)
        items[0].find_element(By.XPATH, ".//button[text()='delete']").click()
        self.assertEqual(page.driver.find_elements(By.CSS_SELECTOR, "#game-list li"), [])


if __name__ == "__main__":
    web_test.main("__main__", "replays")
