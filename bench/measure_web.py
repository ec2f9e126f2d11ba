#!/usr/bin/python3
"""Measures the web page in headless Chromium: what a browser downloads, the time from navigation
to the home picture drawn on a throttled phone network (1.6 Mbit/s, 150 ms round trip) with the
site served gzip-compressed as a static host serves it (and, for comparison, uncompressed), and
the processor the whole browser (every Chromium process) uses on the home screen and while
playing, against a blank page given the same input in the same run.

    bench/measure_web.py [SITE_FOLDER] [--window WxH] [--scale F] [--only load|cost]
                                       (default: build-web/site, 1280x800, 1)
    bench/measure_web.py [SITE_FOLDER] --serve PORT   only serves the site as measured, gzip
                                       and all, until stopped (bench/lighthouse.sh uses it)

The site is served on 127.0.0.1 only, by this script.
"""
import argparse
import gzip
import http.server
import mimetypes
import os
import pathlib
import shutil
import statistics
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

parser = argparse.ArgumentParser()
parser.add_argument("site", nargs="?", default="build-web/site")
parser.add_argument("--window", default="1280x800")
parser.add_argument("--runs", type=int, default=5)
parser.add_argument("--seconds", type=float, default=8.0)
parser.add_argument("--scale", type=float, default=1.0, help="the device's pixels per CSS pixel")
parser.add_argument("--only", choices=("load", "cost"))
parser.add_argument("--serve", type=int, metavar="PORT")
args = parser.parse_args()
site = pathlib.Path(args.site).resolve()

COMPRESSED = (".html", ".js", ".wasm", ".bmp", ".ico")
files = {"/" + f.name: f.read_bytes() for f in sorted(site.iterdir()) if f.is_file()}
files["/blank.html"] = (b"<!doctype html><html lang=en><head><meta charset=utf-8>"
                        b"<title>blank</title></head><body style='background:#000'></body></html>")
packed = {name: gzip.compress(data, 9, mtime=0) for name, data in files.items()
          if name.endswith(COMPRESSED)}
sizes = {n[1:]: len(packed.get(n, d)) for n, d in files.items() if n != "/blank.html"}


def serve(compress, port=0):
    """A static host of the site on 127.0.0.1: gzip (Content-Encoding) where the browser
    accepts it, when compress."""

    class Host(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            path = self.path.split("?")[0]
            path = "/index.html" if path == "/" else path
            if path not in files:
                self.send_error(404)
                return
            body = files[path]
            self.send_response(200)
            self.send_header("Content-Type", mimetypes.guess_type(path)[0] or
                             ("application/wasm" if path.endswith(".wasm") else
                              "application/octet-stream"))
            if compress and path in packed and "gzip" in self.headers.get("Accept-Encoding", ""):
                body = packed[path]
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Host)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def browser():
    profile = tempfile.mkdtemp(prefix="orchard-chromium-")
    options = webdriver.ChromeOptions()
    for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=" + args.window.replace("x", ","),
                     "--force-device-scale-factor=%g" % args.scale,
                     "--user-data-dir=" + profile]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    driver.profile = profile
    return driver


def close(driver):
    driver.quit()
    shutil.rmtree(driver.profile, ignore_errors=True)


def wait_for_picture(driver, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        shown = driver.execute_script("return window.orchardShown || 0")
        if shown:
            return shown
        time.sleep(0.01)
    raise SystemExit("the home picture never came")


# Navigation to the home picture, on a phone's network: each run a new browser, nothing cached.
PHONE = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
         "uploadThroughput": 750e3 / 8}


def navigation():
    for compress in (True, False):
        server, base = serve(compress)
        starts = []
        for _ in range(args.runs):
            driver = browser()
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", PHONE)
            driver.get(base + "index.html")
            starts.append(wait_for_picture(driver))
            close(driver)
        server.shutdown()
        print("navigation to the home picture drawn, 1.6 Mbit/s and 150 ms, %s: %.0f ms "
              "(middle of %d: %s)" % ("gzip" if compress else "uncompressed",
                                      statistics.median(starts), args.runs,
                                      " ".join("%.0f" % s for s in starts)))

    server, base = serve(True)
    starts = []
    for _ in range(args.runs):
        driver = browser()
        driver.get(base + "index.html")
        starts.append(wait_for_picture(driver))
        close(driver)
    server.shutdown()
    print("navigation to the home picture drawn, no throttling: %.0f ms (middle of %d: %s)" % (
        statistics.median(starts), args.runs, " ".join("%.0f" % s for s in starts)))


# The processor: every thread of every process under ChromeDriver, read from /proc.
def kind(pid):
    try:
        # Chromium rewrites its processes' titles: the arguments may be one string with spaces.
        line = pathlib.Path("/proc/%d/cmdline" % pid).read_bytes().replace(b"\0", b" ").split()
    except OSError:
        return None
    for part in line:
        if part.startswith(b"--type="):
            kind = part[7:].decode()
            if kind == "utility":
                for p in line:
                    if p.startswith(b"--utility-sub-type="):
                        return p[19:].decode().split(".")[-1]
            return kind
    return "browser"


def browser_threads(driver):
    """Nanoseconds run so far by each (process kind, thread) of the browser."""
    parents = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                stat = (entry / "stat").read_text()
            except OSError:
                continue
            parents[int(entry.name)] = int(stat[stat.rindex(")") + 2:].split()[1])
    root = driver.service.process.pid
    tree, changed = {root}, True
    while changed:
        changed = False
        for pid, parent in parents.items():
            if parent in tree and pid not in tree:
                tree.add(pid)
                changed = True
    tree.discard(root)
    times = {}
    for pid in tree:
        what = kind(pid)
        try:
            for task in pathlib.Path("/proc/%d/task" % pid).iterdir():
                ran = int((task / "schedstat").read_text().split()[0])
                name = (task / "comm").read_text().strip()
                times[(what, pid, int(task.name), name)] = ran
        except OSError:
            continue
    return times


def share(before, after, seconds):
    """Per process kind and per thread name, the share of one core used, in %."""
    kinds, threads = {}, {}
    for key, ran in after.items():
        used = (ran - before.get(key, 0)) / 1e9 / seconds * 100
        kinds[key[0]] = kinds.get(key[0], 0) + used
        threads[(key[0], key[3])] = threads.get((key[0], key[3]), 0) + used
    return kinds, threads


# Steering: the column of the lowest falling apple, found in what the screen shows, or null.
APPLE_ROW = """
const p = window.orchardPicture;
if (!p || !window.orchardApple) return null;
const [r, g, b] = window.orchardApple;
for (let y = 164; y >= 0; --y)
  for (let x = 0; x < 320; ++x) {
    const i = (y * 320 + x) * 4;
    if (p.data[i] === r && p.data[i + 1] === g && p.data[i + 2] === b) return x;
  }
return null;"""


def game_colours():
    data = files["/wallgm.bmp"]
    six = lambda v: ((v >> 2) << 2) | (v >> 4)
    return [six(data[54 + 180 * 4 + c]) for c in (2, 1, 0)]


def load(driver, page, seconds):
    """Plays the page (or, on the blank one, gives the same input) and measures the browser."""
    width, height = driver.execute_script("return [innerWidth, innerHeight]")
    key = {"key": "p", "code": "KeyP", "windowsVirtualKeyCode": 80}
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyDown", text="p"))
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyUp"))
    time.sleep(1.5)
    screens = driver.execute_script("return window.orchardScreens || 0")
    box = driver.execute_script("const b = document.getElementById('picture');"
                                "return b ? [b.getBoundingClientRect().left,"
                                " b.getBoundingClientRect().width] : null") or [0, width]
    before = browser_threads(driver)
    start = time.monotonic()
    column = 160
    while time.monotonic() - start < seconds:
        apple = driver.execute_script(APPLE_ROW)
        if apple is not None:
            column = max(0, apple - 15)
        x = box[0] + (column + 0.5) * box[1] / 320
        driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                               {"type": "mouseMoved", "x": x, "y": height / 2})
        time.sleep(0.05)
    took = time.monotonic() - start
    after = browser_threads(driver)
    drawn = (driver.execute_script("return window.orchardScreens || 0") - screens) / took
    return share(before, after, took), drawn


def idle(driver, seconds):
    before = browser_threads(driver)
    time.sleep(seconds)
    return share(before, browser_threads(driver), seconds)


def processor():
    server, base = serve(True)
    results = {}
    for page in ("index.html", "blank.html"):
        driver = browser()
        driver.get(base + page)
        if page == "index.html":
            wait_for_picture(driver)
            driver.execute_script("window.orchardApple = arguments[0]", game_colours())
        time.sleep(1)
        home = idle(driver, args.seconds)
        playing, drawn = load(driver, page, args.seconds)
        if page == "index.html":
            ended = driver.execute_script("return document.getElementById('ended').hidden === false")
            canvas = driver.execute_script("const c = document.getElementById('picture');"
                                           "return [c.width, c.height, devicePixelRatio]")
            if ended:
                print("(the game ended while it was measured: the figures are not of play)")
        results[page] = (home, playing, drawn)
        close(driver)
    server.shutdown()

    print("window %s; canvas %d x %d at device pixel ratio %g; %.1f screens a second drawn "
          "while playing" % (args.window, canvas[0], canvas[1], canvas[2], results["index.html"][2]))
    for label, index in (("on the home screen", 0), ("while playing", 1)):
        game, blank = results["index.html"][index], results["blank.html"][index]
        g, b = sum(game[0].values()), sum(blank[0].values())
        print("whole browser %s: %.2f %% of one core, a blank page given the same input %.2f %%: "
              "%.2f %% above it" % (label, g, b, g - b))
        for what in sorted(set(game[0]) | set(blank[0])):
            print("    %-14s %6.2f %%  blank %6.2f %%" % (what, game[0].get(what, 0),
                                                        blank[0].get(what, 0)))
        if index == 1:
            top = sorted(game[1].items(), key=lambda kv: -(kv[1] - blank[1].get(kv[0], 0)))[:10]
            print("    the threads that did most of the difference:")
            for (what, name), used in top:
                print("      %-14s %-22s %6.2f %%  blank %6.2f %%" % (
                    what, name, used, blank[1].get((what, name), 0)))


if args.serve:
    server, base = serve(True, args.serve)
    print("serving %s at %s, gzip where asked for; Ctrl+C stops it" % (site, base), flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()
else:
    print("the whole site, gzip-compressed: %.1f KB (%s)" % (
        sum(sizes.values()) / 1000, ", ".join("%s %.1f" % (n, s / 1000) for n, s in sizes.items())))
    if args.only in (None, "load"):
        navigation()
    if args.only in (None, "cost"):
        processor()
