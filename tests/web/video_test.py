#!/usr/bin/python3
"""A kept game's video, made on the page in headless Chromium and downloaded, decoded again by
FFmpeg's own programs (ffprobe, ffmpeg) and held to the headless program's video of the same
replay: the same tones (one 440 Hz tone for each catch the end screen counts, at the same
moments), as many frames, and the same last picture, the end screen. The game just ended offers
its video too, which ends on the end screen the page showed. Where the browser has no encoder
(WebCodecs) the page says so in one line, as it does for a kept game that is no game; nothing of
the videos loads before a player asks for one, and once one is made the service worker keeps
what made it.

    video_test.py SITE_FOLDER

The headless program is this tree's build/orchard-headless, its pictures in build/pictures, or
the one ORCHARD_HEADLESS names (its pictures beside it, in pictures/).
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_test  # noqa: E402  (takes SITE_FOLDER from the command line)
import after_game_test  # noqa: E402
from after_game_test import link_data  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"
ROOT = pathlib.Path(__file__).resolve().parents[2]
HEADLESS = pathlib.Path(os.environ.get("ORCHARD_HEADLESS") or ROOT / "build" / "orchard-headless")
SAMPLE_RATE, WIDTH, HEIGHT, FRAME_S = 48000, 960, 720, 1 / 30
# How far two decodings of the same screen may lie apart on average, each by its own codec's
# loss (about 3 for each); two screens of the game lie some 80 apart.
CODEC_LOSS = 6
MAKING_S = 120  # ample: the page makes the fixture's 29 s in a few

# Before the page's scripts: where the browser shares files, what it was given to share
# (window.orchardShared).
SHARES = r"""
navigator.canShare = (data) => !!(data && data.files && data.files.length);
navigator.share = (data) => { window.orchardShared = data; return Promise.resolve(); };
"""
NO_ENCODER = "delete window.VideoEncoder; delete window.AudioEncoder;"


def decoded_sound(file):
    """The sound, mono at 48 kHz, as floats."""
    import array
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", str(file), "-f", "f32le", "-ac", "1",
                          "-ar", str(SAMPLE_RATE), "-"], check=True, capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(raw[:len(raw) // 4 * 4])
    return samples


def tones_in(sound):
    """The tones: runs of samples loud enough to be the speaker's (its level is 0.18), each
    (start in seconds, length in seconds, pitch in hertz from its wave's crossings through 0)."""
    loud, longest_quiet = 0.05, SAMPLE_RATE // 1000
    tones, i, n = [], 0, len(sound)
    while i < n:
        if abs(sound[i]) < loud:
            i += 1
            continue
        start = last_loud = i
        crossings, positive = 0, sound[i] > 0
        while i < n and i - last_loud <= longest_quiet:
            if abs(sound[i]) >= loud:
                last_loud = i
                if (sound[i] > 0) != positive:
                    positive, crossings = not positive, crossings + 1
            i += 1
        length = (last_loud + 1 - start) / SAMPLE_RATE
        tones.append((start / SAMPLE_RATE, length, crossings / 2 / length))
    return tones


def streams(file):
    """Each stream's codec and, for the pictures, their size and how many there are."""
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                          "stream=codec_type,codec_name,width,height,nb_read_frames",
                          "-of", "json", str(file)], check=True, capture_output=True).stdout
    return {s["codec_type"]: s for s in json.loads(out)["streams"]}


def last_picture(file):
    """The last picture's red, green and blue, top row first."""
    rgb = subprocess.run(["ffmpeg", "-v", "error", "-sseof", "-0.5", "-i", str(file), "-f",
                          "rawvideo", "-pix_fmt", "rgb24", "-"], check=True,
                         capture_output=True).stdout
    return rgb[-WIDTH * HEIGHT * 3:]


def mean_difference(a, b):
    if len(a) != len(b) or not a:
        return 255
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def captured(screen):
    """The screen (200 rows of 320 RGB pixels) by the one capture rule at 960 x 720: pixel x, y
    shows screen pixel x * 320 / 960, y * 200 / 720."""
    out = bytearray()
    for y in range(HEIGHT):
        row = screen[y * 200 // HEIGHT]
        for x in range(WIDTH):
            out += bytes(row[x * 320 // WIDTH])
    return bytes(out)


def headless_video(replay, folder):
    """The headless program's video of the replay, and the count its line says."""
    pictures = HEADLESS.parent / "pictures"
    if not HEADLESS.exists():
        raise AssertionError("%s is needed to hold the page's video to (bash scripts/test.sh "
                             "quick builds it; ORCHARD_HEADLESS names another)" % HEADLESS)
    file = pathlib.Path(folder, "headless.mp4")
    line = subprocess.run([str(HEADLESS), "--replay", str(replay), "--video", str(file)],
                          cwd=pictures, check=True, capture_output=True, text=True).stdout
    return file, int(line.rsplit("count ", 1)[1])


class Video(after_game_test.PageTest):
    def setUp(self):
        super().setUp()
        self.downloads = tempfile.mkdtemp(prefix="orchard-videos-")
        self.addCleanup(shutil.rmtree, self.downloads, True)

    def open_with_games(self, games, prepare=None):
        page = self.open(prepare=prepare)
        page.script("localStorage.setItem('orchard.games.orchard', arguments[0])",
                    json.dumps([{"at": 1700000000000 - i * 60000, "count": count,
                                 "data": link_data(data)} for i, (count, data) in enumerate(games)]))
        page.reload()
        page.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})
        return page

    def fetched(self, page):
        """The site's files the page has fetched (its workers' among them), by their paths."""
        names = page.script("return performance.getEntriesByType('resource').map((e) => e.name)")
        return {name[len(web_test.URL):] for name in names if name.startswith(web_test.URL)}

    def offer_words(self, page):
        return page.driver.find_element(By.ID, "offer-words").text

    def downloaded(self, page):
        """The video the page downloaded, once it is there whole."""
        def there():
            names = [n for n in os.listdir(self.downloads) if n.endswith(".mp4")]
            return names and page.script("return window.orchardVideoMade") and names
        names = page.wait_for(there, MAKING_S, "the video")
        self.assertEqual(len(names), 1)
        return pathlib.Path(self.downloads, names[0])

    def list_button(self, page, index, words):
        page.script("document.getElementById('games').open = true")
        return page.driver.find_elements(By.CSS_SELECTOR, "#game-list li")[index].find_element(
            By.XPATH, ".//button[text()='%s']" % words)

    def test_a_kept_game_from_the_list_is_the_headless_programs_video_and_downloads(self):
        page = self.open_with_games([(12, FIXTURE.read_bytes())], prepare=lambda driver:
                                    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                           {"source": SHARES}))
        self.assertFalse({n for n in self.fetched(page) if n.startswith("video/")},
                         "nothing of the videos before a player asks")
        self.list_button(page, 0, "video").click()
        video = self.downloaded(page)
        self.assertRegex(video.name, r"^orchard-\d{8}-\d{6}\.mp4$")
        self.assertRegex(self.offer_words(page), r"^This game: 0012\. Its video is downloaded: "
                         r"28\.8 s, \d\.\d MB$")
        truth, count = headless_video(FIXTURE, self.downloads)
        self.assertEqual(count, 12)

        found, expected = streams(video), streams(truth)
        self.assertIn(found["video"]["codec_name"], ("h264", "vp9"))
        self.assertIn(found["audio"]["codec_name"], ("aac", "opus"))
        self.assertEqual((found["video"]["width"], found["video"]["height"]), (WIDTH, HEIGHT))
        self.assertEqual(found["video"]["nb_read_frames"], expected["video"]["nb_read_frames"],
                         "as many frames, every one decoded")

        tones, truth_tones = tones_in(decoded_sound(video)), tones_in(decoded_sound(truth))
        self.assertEqual(len(truth_tones), count)
        self.assertEqual(len(tones), count, "one tone for each catch the end screen counts")
        for (start, length, hertz), (start_then, length_then, _) in zip(tones, truth_tones):
            self.assertAlmostEqual(hertz, 440, delta=10)
            self.assertAlmostEqual(start, start_then, delta=FRAME_S, msg="at the catch's moment")
            self.assertAlmostEqual(length, length_then, delta=FRAME_S / 2)

        end = last_picture(video)
        self.assertLess(mean_difference(end, last_picture(truth)), CODEC_LOSS,
                        "the video ends on the end screen")

        # Shared where the browser shares files: the file itself.
        share = page.driver.find_element(By.ID, "share-video")
        self.assertTrue(share.is_displayed())
        share.click()
        shared = page.wait_for(lambda: page.script(
            "const f = window.orchardShared && window.orchardShared.files[0];"
            "return f && [f.name, f.type, f.size]"), 5, "the shared file")
        self.assertEqual(shared, [video.name, "video/mp4", video.stat().st_size])

    def test_the_game_just_ended_offers_its_video_which_ends_on_the_end_screen_shown(self):
        page = self.open()
        page.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})
        page.play_to_the_end()
        button = page.wait_for(lambda: page.driver.find_element(By.ID, "video").is_displayed()
                               and page.driver.find_element(By.ID, "video"), 5, "the offer")
        end_screen = page.screen()
        button.click()
        video = self.downloaded(page)
        self.assertEqual(tones_in(decoded_sound(video)), [], "no catch, no tone")
        self.assertLess(mean_difference(last_picture(video), captured(end_screen)), CODEC_LOSS,
                        "the end screen as the page showed it, by the one capture rule")
        self.assertFalse(page.driver.find_element(By.ID, "share-video").is_displayed(),
                         "no offer to share where the browser shares no files")

    def test_where_the_browser_has_no_encoder_the_page_says_so_in_one_line(self):
        page = self.open_with_games([(12, FIXTURE.read_bytes())], prepare=lambda driver:
                                    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                           {"source": NO_ENCODER}))
        self.list_button(page, 0, "video").click()
        page.wait_for(lambda: "cannot" in self.offer_words(page), 10, "the line")
        self.assertEqual(self.offer_words(page), "This game: 0012. This browser cannot make "
                         "videos: it has no video encoder (WebCodecs).")
        self.assertEqual({n for n in self.fetched(page) if n.startswith("video/")},
                         {"video/video.js"}, "neither the worker nor the module")
        self.assertEqual(os.listdir(self.downloads), [])

    def test_a_kept_game_that_is_no_game_says_why_in_one_line(self):
        page = self.open_with_games([(3, b"no replay file at all")])
        self.list_button(page, 0, "video").click()
        page.wait_for(lambda: "could not" in self.offer_words(page), 20, "the line")
        self.assertEqual(self.offer_words(page), "This game: 0003. Its video could not be made: "
                         "not a replay file.")
        self.assertEqual(os.listdir(self.downloads), [])

    def test_the_first_visit_keeps_nothing_of_the_videos_and_the_first_video_keeps_them_all(self):
        sw = (web_test.SITE / "sw.js").read_text()
        # The worker's lists as it names them, minified or not.
        precached = json.loads(re.search(r"\bFILES\s*=\s*(\[[^\]]*\])", sw).group(1))
        later = json.loads(re.search(r"\bLATER\s*=\s*(\[[^\]]*\])", sw).group(1))
        self.assertEqual(sorted(later), ["video/orchard-video.js", "video/orchard-video.wasm",
                                         "video/video-worker.js", "video/video.js"])
        self.assertFalse([n for n in precached if n in later])
        page = self.open_with_games([(12, FIXTURE.read_bytes())])
        # The worker keeps every file of the site as it installs; a page that was reloaded while
        # it did may be left to the worker's next page, as a player's next visit is (seen on a
        # loaded machine: the worker active, the page never claimed).
        active = ("navigator.serviceWorker.getRegistration().then((r) => {"
                  " window.orchardWorkerActive = !!(r && r.active); });"
                  " return window.orchardWorkerActive === true")
        page.wait_for(lambda: page.script(active), 60, "the service worker's install")
        controlled = "return navigator.serviceWorker.controller !== null"
        if not page.script(controlled):
            try:
                page.wait_for(lambda: page.script(controlled), 5, "the worker to claim the page")
            except AssertionError:
                page.reload()
        page.wait_for(lambda: page.script(controlled), 20, "the service worker")
        self.assertEqual(self.kept(page, later), [], "none kept on the first visit")
        self.list_button(page, 0, "video").click()
        self.downloaded(page)
        self.assertEqual(self.kept(page, later), later, "all kept once fetched")

    def kept(self, page, names):
        """Those of the site's files names that the service worker's cache holds."""
        urls = page.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "caches.keys().then((names) => caches.open(names[0])).then((cache) => cache.keys())"
            ".then((requests) => done(requests.map((r) => r.url)), () => done(null))")
        return [name for name in names if web_test.URL + name in urls]


if __name__ == "__main__":
    web_test.main("__main__", "video")
