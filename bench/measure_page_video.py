#!/usr/bin/python3
"""Measures the page's videos in headless Chromium: a ten-minute game kept in the page's list
made into a video, from the player's press of "video" to the file downloaded, against the
game's length (how many times faster than real time); the video's size per minute of play and
its codecs; and what the page fetches for it on demand, raw and gzip-compressed.

    bench/measure_page_video.py [SITE_FOLDER] [--build BUILD] [--catches N] [--runs N]
                                (default: build-web/site, --build build, 387 catches, 3 runs)

The game is the steered hand's, made by BUILD's record_steered_game (a native build's tool: 387
catches are about ten minutes). Each run is a first visit in a fresh tab; the fastest counts.
The site is served on 127.0.0.1 only, by this script.
"""
import argparse
import base64
import gzip
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

parser = argparse.ArgumentParser()
parser.add_argument("site", nargs="?", default="build-web/site")
parser.add_argument("--build", default="build")
parser.add_argument("--catches", type=int, default=387)
parser.add_argument("--runs", type=int, default=3)
args = parser.parse_args()
site = pathlib.Path(args.site).resolve()
build = pathlib.Path(args.build).resolve()
scratch = pathlib.Path(tempfile.mkdtemp(prefix="orchard-page-video-"))


class Quiet(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *given, **named):
        super().__init__(*given, directory=str(site), **named)

    def log_message(self, *given):
        pass


def browser():
    options = webdriver.ChromeOptions()
    for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--window-size=1280,800", "--user-data-dir=" + str(scratch / "profile")]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                            options=options)


def main():
    replay = scratch / "game.orchard-replay"
    subprocess.run([str(build / "tools" / "record_steered_game"), str(build / "pictures"),
                    str(replay), str(args.catches)], check=True, capture_output=True)
    data = base64.urlsafe_b64encode(replay.read_bytes()).decode().rstrip("=")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    driver = browser()
    downloads = scratch / "downloads"
    runs = []
    try:
        for run in range(args.runs):
            shutil.rmtree(downloads, ignore_errors=True)
            downloads.mkdir()
            driver.switch_to.new_window("tab")
            driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                   {"origin": url.rstrip("/"), "storageTypes": "all"})
            driver.execute_cdp_cmd("Network.clearBrowserCache", {})
            driver.get(url + "index.html")
            driver.execute_script("localStorage.setItem('orchard.games.orchard', arguments[0])",
                                  json.dumps([{"at": 1700000000000, "count": args.catches,
                                               "data": data}]))
            driver.refresh()
            while not driver.execute_script("return window.orchardShown || 0"):
                time.sleep(0.05)
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": str(downloads)})
            driver.execute_script("document.getElementById('games').open = true")
            button = driver.find_element(By.XPATH, "//ul[@id='game-list']//button[text()='video']")
            began = time.monotonic()
            button.click()
            made = None
            while not made:
                time.sleep(0.02)
                made = driver.execute_script("return window.orchardVideoMade")
                if time.monotonic() - began > 1800:
                    sys.exit("no video after half an hour: " +
                             driver.find_element(By.ID, "offer-words").text)
            seconds = time.monotonic() - began
            runs.append((seconds, made))
            print("run %d: %.1f s of video made in %.2f s (%.1f times real time)"
                  % (run + 1, made["seconds"], seconds, made["seconds"] / seconds))
    finally:
        driver.quit()
        server.shutdown()
    seconds, made = min(runs, key=lambda r: r[0])
    minutes = made["seconds"] / 60
    print("a game of %.1f minutes (count %04d) made into a video in %.2f s: %.1f times real time"
          % (minutes, made["count"], seconds, made["seconds"] / seconds))
    print("%.2f MB, %.2f MB per minute; %s" % (made["bytes"] / 1e6, made["bytes"] / 1e6 / minutes,
                                                " and ".join(made["codecs"])))
    print("the game's tape (its screens and the speaker's switches) held %.1f MB"
          % (made["tapeBytes"] / 1e6))
    # What the page fetches once a player asks (the service worker keeps it from then on).
    for name in sorted((site / "video").iterdir()):
        print("fetched on demand: video/%s: %.1f KB, %.1f KB gzip-compressed"
              % (name.name, name.stat().st_size / 1000, len(gzip.compress(name.read_bytes(), 9)) / 1000))


try:
    main()
finally:
    shutil.rmtree(scratch, ignore_errors=True)
