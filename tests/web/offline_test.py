#!/usr/bin/python3
"""The page as an installed app: Chromium finds nothing that keeps it from being installed, after
one visit every address of both pages plays with the server gone and the browser offline (at
the server's root and in a folder of its own, with a query, with a game's link), a new build's
files take the old build's place, and a page that cannot start says so. Headless Chromium, with the
harness of web_test.py, the site served on 127.0.0.1 by the test itself.

    offline_test.py SITE_FOLDER
"""
import base64
import http.server
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import web_test
from selenium.webdriver.common.by import By

FIXTURE = pathlib.Path(__file__).resolve().parent / "steered-game.orchard-replay"
FIXTURE_COUNT = "0012"  # its end screen's count, as replay_test.py has it
VERSION_SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "hosts" / "web" / "site_version.cmake"


class Host:
    """A static host of one folder on a fixed port of 127.0.0.1, that can be stopped (the
    network gone) and started again on a new folder at the same address (a new build)."""

    def __init__(self, folder):
        self.server = None
        self.port = 0
        self.start(folder)

    def start(self, folder):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(folder), **kwargs)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), Quiet)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        web_test.URL = "http://127.0.0.1:%d/" % self.port

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


def a_new_build(folder):
    """The site with another home picture (the instructions' bytes as start.bmp), and its
    service worker written again as the build writes it."""
    shutil.copytree(web_test.SITE, folder)
    shutil.copyfile(folder / "Instru.bmp", folder / "start.bmp")
    subprocess.run(["cmake", "-DSITE=%s" % folder, "-P", str(VERSION_SCRIPT)], check=True)
    return folder


def cache_name(folder):
    """The cache a site's service worker keeps its files in, minified or not."""
    return re.search(r'\bCACHE\s*=\s*"([^"]+)"', (folder / "sw.js").read_text()).group(1)


def offline(driver):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def caches(page):
    return page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1]; caches.keys().then(done, () => done(null))")


class OfflineCase(unittest.TestCase):
    def setUp(self):
        self.page = None
        self.host = Host(web_test.SITE)
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="orchard-offline-"))

    def tearDown(self):
        if self.page:
            self.assertEqual(self.page.console(), [], "the console shows no error or warning")
            self.page.close()
        self.host.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def visit_once(self, name="index.html"):
        """A first visit, until the service worker has kept the site and serves the page."""
        self.page = web_test.Page(name)
        self.page.wait_for(lambda: self.page.script(
            "return navigator.serviceWorker.controller !== null"), 20)
        return self.page

    def go(self, name):
        self.page.driver.get(web_test.URL + name)
        self.page.wait_for(lambda: self.page.script("return window.orchardShown || 0"))

    def test_chromium_finds_nothing_that_keeps_the_page_from_being_installed(self):
        page = self.visit_once()
        manifest = page.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [], "the manifest reads without an error")
        self.assertTrue(manifest["url"].endswith("/orchard.webmanifest"))
        errors = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors["installabilityErrors"], [])

    def test_after_one_visit_every_address_of_the_site_plays_with_no_network(self):
        # The site at the server's root, and in a folder of its own beside others (where a
        # worker registered at the root's sw.js would find none).
        (self.scratch / "games").mkdir()
        (self.scratch / "games" / "orchard").symlink_to(web_test.SITE, target_is_directory=True)
        replay = base64.urlsafe_b64encode(FIXTURE.read_bytes()).decode().rstrip("=")
        for folder, served in [("", web_test.SITE), ("games/orchard/", self.scratch)]:
            with self.subTest(folder=folder or "the root"):
                self.host.stop()
                self.host.start(served)
                page = self.visit_once(folder + "index.html")
                self.host.stop()
                offline(page.driver)
                with self.assertRaises(Exception, msg="the network is really gone"):
                    page.script("return fetch('http://127.0.0.1:%d/nowhere')" % self.host.port)
                page.console()  # that failed fetch's line, read and set aside
                # Addresses as typed, as an installed app starts, as a shared link comes.
                for name, ignored in [("", None), ("index.html", None), ("lower.html", "P"),
                                      ("?source=pwa", None), ("index.html?utm=1", None),
                                      ("lower.html?utm=1#top", "P"), ("?utm=1", None)]:
                    self.go(folder + name)
                    self.assertTrue(page.shows("start.bmp"), "%r shows the home picture" % name)
                    if ignored:
                        page.press(ignored)
                        time.sleep(0.3)
                        self.assertTrue(page.shows("start.bmp"), "%r ignores %s" % (name, ignored))
                    page.press("p")
                    self.assertTrue(page.shows("wallgm.bmp", 0.9), "%r plays" % name)
                for name in ["#replay=" + replay, "?utm=1#replay=" + replay]:
                    self.go(folder + name)
                    words = page.driver.find_element(By.ID, "offer-words")
                    page.wait_for(lambda: words.text == "Replay: " + FIXTURE_COUNT, 5,
                                  "%r's game played" % name[:12])
                self.assertEqual(page.console(), [], "the console shows no error or warning")
                page.close()
                self.page = None

    def test_a_new_build_replaces_the_old_one_on_the_next_visit(self):
        build = a_new_build(self.scratch / "site")
        self.assertNotEqual(cache_name(build), cache_name(web_test.SITE))
        page = self.visit_once()
        self.assertEqual(caches(page), [cache_name(web_test.SITE)])
        self.host.stop()
        self.host.start(build)
        self.go("index.html")  # the next visit, still from the old build's cache
        page.wait_for(lambda: caches(page) == [cache_name(build)], 20)
        self.host.stop()
        offline(page.driver)
        self.go("index.html")
        self.assertTrue(page.shows("Instru.bmp"), "the new build's home picture, kept")


class NoStart(unittest.TestCase):
    """A page that cannot start its program says why, in place of the loading sign."""

    def setUp(self):
        self.page = None
        self.host = Host(web_test.SITE)

    def tearDown(self):
        if self.page:
            self.page.close()
        self.host.stop()

    def test_a_page_without_its_module_or_webassembly_says_so(self):
        def blocking(name):
            def blocked(driver):
                driver.execute_cdp_cmd("Network.enable", {})
                driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/" + name]})
            return blocked

        def no_webassembly(driver):
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": "delete window.WebAssembly;"})

        for prepare, says in [(blocking("orchard.wasm"),
                               "The game could not be loaded (orchard.wasm)."),
                              (blocking("orchard.js"),
                               "The game could not be loaded (orchard.js)."),
                              (no_webassembly, "This browser cannot run the game: it has no "
                                               "WebAssembly.")]:
            self.page = web_test.Page("index.html", prepare=prepare, shown=False)
            message = self.page.driver.find_element(By.ID, "failed")
            self.page.wait_for(message.is_displayed, 10)
            self.assertEqual(message.text, says + " Reload the page to try again.")
            self.assertFalse(self.page.driver.find_element(By.ID, "loading").is_displayed(),
                             "the loading sign has gone")
            self.assertFalse(self.page.script("return window.orchardShown || 0"))
            self.page.close()
            self.page = None


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    # A test fails once, however many of its cases (subTest) fail.
    failed = len({getattr(test, "test_case", test).id() for test, _ in
                  result.failures + result.errors})
    print("offline: %d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed or not result.testsRun else 0)
