#!/usr/bin/python3
"""Measures the web page: what a browser downloads (gzip-compressed, as a static host that
compresses serves it), the time from navigation to the home picture drawn, and the processor the
page uses on a menu and while playing, in headless Chromium.

    bench/measure_web.py [SITE_FOLDER]     (default: build-web/site)
"""
import gzip
import http.server
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-web/site").resolve()
sizes = {f.name: len(gzip.compress(f.read_bytes(), 9)) for f in sorted(site.iterdir())}
print("the whole site, gzip-compressed: %.1f KB (%s)" % (
    sum(sizes.values()) / 1000, ", ".join("%s %.1f" % (n, s / 1000) for n, s in sizes.items())))


class Quiet(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=str(site), **kwargs)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/index.html" % server.server_address[1]


def browser():
    profile = tempfile.mkdtemp(prefix="orchard-chromium-")
    options = webdriver.ChromeOptions()
    for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + profile]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    return driver, profile


def wait_for_picture(driver):
    for _ in range(200):
        shown = driver.execute_script("return window.orchardShown || 0")
        if shown:
            return shown
        time.sleep(0.01)
    raise SystemExit("the home picture never came")


starts = []
for _ in range(5):
    driver, profile = browser()
    driver.get(url)
    starts.append(wait_for_picture(driver))
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
print("navigation to the home picture drawn: %.0f ms (middle of 5: %s)" % (
    statistics.median(starts), " ".join("%.0f" % s for s in starts)))

driver, profile = browser()
driver.get(url)
wait_for_picture(driver)
driver.execute_cdp_cmd("Performance.enable", {})


def busy(seconds):
    """The share of one core the page's own work took over that time."""
    metric = lambda: {m["name"]: m["value"] for m in
                      driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}["TaskDuration"]
    before = metric()
    time.sleep(seconds)
    return 100 * (metric() - before) / seconds


time.sleep(1)
print("processor on the home screen: %.2f %% of one core" % busy(10))
driver.execute_script("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'p', code: 'KeyP'}))")
time.sleep(1.5)
print("processor while playing: %.2f %% of one core" % busy(4))
driver.quit()
shutil.rmtree(profile, ignore_errors=True)
server.shutdown()
