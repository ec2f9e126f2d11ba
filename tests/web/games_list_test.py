#!/usr/bin/python3
"""The games the page keeps and lists, in headless Chromium, over several games of one profile:
what is kept and in what order, which is the best and which is after it, what the end's notice
says of it, games shared from the list, watched twice, from a site in a folder, and files whose
base64url has several "-" and "_".

    games_list_test.py SITE_FOLDER
"""
import base64
import http.server
import json
import pathlib
import shutil
import struct
import sys
import threading
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402  (takes SITE_FOLDER from the command line)
import after_game_test  # noqa: E402
from after_game_test import link_data  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"
# Before the page's scripts: how many programs the page has started (window.orchardStarts).
STARTS = r"""
window.orchardStarts = 0;
Object.defineProperty(window, "Orchard", { configurable: true,
  get() { return this.orchardModule; },
  set(made) {
    this.orchardModule = (...given) => { ++window.orchardStarts; return made(...given); };
  } });
"""


def varint(number):
    out = bytearray()
    while True:
        low, number = number & 0x7F, number >> 7
        out.append(low | (0x80 if number else 0))
        if not number:
            return bytes(out)


def read_varint(data, at):
    number, shift = 0, 0
    while True:
        number |= (data[at] & 0x7F) << shift
        at, shift = at + 1, shift + 7
        if not data[at - 1] & 0x80:
            return number, at


def played_at(data, seconds):
    """The replay file with another moment its game began at (which only lists show), its
    body's length and its CRC made anew."""
    length, at = read_varint(data, 15)  # after the magic and the version
    body = data[at:at + length]
    _, rest = read_varint(body, 1)  # after the key table
    body = body[:1] + varint(seconds * 2) + body[rest:]  # zigzagged
    file = data[:15] + varint(len(body)) + body
    return file + struct.pack("<I", zlib.crc32(file))


def awkward_game():
    """The fixture's game, begun at a moment that gives its base64 at least two "+" and two
    "/" (base64url's "-" and "_")."""
    data = FIXTURE.read_bytes()
    for seconds in range(1_700_000_000, 1_700_100_000):
        made = played_at(data, seconds)
        text = base64.b64encode(made).decode()
        if text.count("+") >= 2 and text.count("/") >= 2:
            return made
    raise AssertionError("no such moment")


class GamesList(after_game_test.PageTest):
    def test_several_games_are_kept_newest_first_twenty_of_them_and_the_best_is_the_best(self):
        page = self.open()
        counts = [3, 1, 9, 4, 7, 2, 5, 0, 6, 8, 2, 4, 1, 3, 5, 7, 6, 0, 2, 5]  # newest first
        data = link_data(FIXTURE.read_bytes())
        games = [{"at": 1700000000000 - i * 60000, "count": count, "data": data}
                 for i, count in enumerate(counts)]
        page.script("localStorage.setItem('orchard.games.orchard', arguments[0]);"
                    "localStorage.setItem('orchard.best.orchard', arguments[1])",
                    json.dumps(games), json.dumps(games[2]))
        page.reload()

        def expected(counts, best):
            return [("%04d" % count, count == best) for count in counts]
        self.assertEqual(self.listed(page), expected(counts, 9))
        self.assertEqual(self.best_sign(page), "best 0009")
        page.play_to_the_end()
        notice = page.driver.find_element(By.ID, "notice")
        page.wait_for(lambda: notice.text == "count 0000; your best 0009", 5, "the game's notice")
        # The new game first, the oldest gone; the best as it was.
        self.assertEqual(self.listed(page), expected([0] + counts[:19], 9))
        self.assertEqual(self.best_sign(page), "best 0009")
        # A game of the list shared: the words are its own.
        self.item_button(page, 5, "share").click()
        self.assertEqual(page.driver.find_element(By.ID, "offer-words").text, "This game: 0007")
        self.assertEqual(page.driver.find_element(By.ID, "link").get_attribute("value"),
                         web_test.URL + "index.html#replay=" + data)
        # The best deleted: the next best is the best.
        self.item_button(page, 3, "delete").click()
        after = [0] + counts[:2] + counts[3:19]
        self.assertEqual(self.listed(page), expected(after, 8))
        self.assertEqual(self.best_sign(page), "best 0008")
        page.reload()
        self.assertEqual(self.listed(page), expected(after, 8), "as stored")
        self.assertEqual(self.best_sign(page), "best 0008")

    def test_a_game_of_0000_watched_twice_from_the_list_plays_twice(self):
        page = self.open(prepare=lambda driver: driver.execute_cdp_cmd(
            "Page.addScriptToEvaluateOnNewDocument", {"source": STARTS}))
        page.play_to_the_end()
        page.wait_for(lambda: self.listed(page) == [("0000", True)], 5, "the game kept")
        words = page.driver.find_element(By.ID, "offer-words")
        for starts in (2, 3):
            self.item_button(page, 0, "watch").click()
            page.wait_for(lambda: page.script("return window.orchardStarts") == starts, 5,
                          "the replay started")
            page.wait_for(lambda: page.script("return document.title") == "[REPLAY] Orchard", 5)
            page.wait_for(lambda: words.text == "Replay: 0000", 5, "the replay's count")

    def test_files_and_links_with_several_dashes_and_underscores(self):
        page = self.open()
        game = awkward_game()
        link = link_data(game)
        self.assertGreaterEqual(min(link.count("-"), link.count("_")), 2)
        # Dropped: the page writes the link, which the program reads.
        self.drop(page, "a game.orchard-replay", game)
        page.wait_for(lambda: page.script("return document.title") == "[REPLAY] Orchard", 10)
        self.assertEqual(page.script("return location.hash"), "#replay=" + link)
        # Kept: the page gives back the file's own bytes.
        page.script("localStorage.setItem('orchard.games.orchard', arguments[0])",
                    json.dumps([{"at": 1700000000000, "count": 12, "data": link}]))
        page.script("history.replaceState(null, '', location.pathname)")
        page.reload()
        folder = page.downloads()
        self.addCleanup(shutil.rmtree, folder, True)
        self.item_button(page, 0, "download").click()
        self.assertEqual(page.downloaded(folder, ".orchard-replay"), game)


class InAFolder(after_game_test.PageTest):
    """The site served from a folder of a server, not its root."""

    FOLDER = "/games/orchard/"

    def setUp(self):
        super().setUp()
        folder = self.FOLDER

        class Serving(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(web_test.SITE), **kwargs)

            def translate_path(self, path):
                if not path.startswith(folder):
                    return str(web_test.SITE / "no such file")
                return super().translate_path("/" + path[len(folder):])

            def log_message(self, *args):
                pass
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Serving)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.root = "http://127.0.0.1:%d" % self.server.server_address[1]

    def test_a_game_shared_from_a_site_in_a_folder_links_to_the_folder(self):
        page = self.open()
        page.driver.get(self.root + self.FOLDER + "index.html")
        page.wait_for(lambda: page.script("return window.orchardShown || 0"))
        page.script("localStorage.setItem('orchard.games.orchard', arguments[0])", json.dumps(
            [{"at": 1700000000000, "count": 12, "data": link_data(FIXTURE.read_bytes())}]))
        page.reload()
        self.item_button(page, 0, "share").click()
        link = page.driver.find_element(By.ID, "link").get_attribute("value")
        self.assertEqual(link, self.root + self.FOLDER + "index.html#replay=" +
                         link_data(FIXTURE.read_bytes()))
        page.script("location.href = arguments[0]", link)
        page.wait_for(lambda: page.script("return document.title") == "[REPLAY] Orchard", 10)


if __name__ == "__main__":
    web_test.main("__main__", "games list")
