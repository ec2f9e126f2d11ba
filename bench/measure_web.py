#!/usr/bin/python3
"""Measures the web page in headless Chromium: what a browser downloads, the time from navigation
to the home picture drawn on a throttled phone network (1.6 Mbit/s, 150 ms round trip) with the
site served gzip-compressed as a static host serves it (and, for comparison, uncompressed), and
the processor the whole browser (every Chromium process) uses on the home screen and while
playing, against a blank page given the same input in the same run; and on the home screen, a
blank page that listens for game controllers all the time, with none there, against the blank one.

    bench/measure_web.py [SITE_FOLDER] [--window WxH] [--scale F] [--only load|cost]
                         [--replay FILE | --build BUILD]
                                       (default: build-web/site, 1280x800, 1, --build build)
    bench/measure_web.py [SITE_FOLDER] --serve PORT   only serves the site as measured, gzip
                                       and all, until stopped (bench/lighthouse.sh uses it)

While playing, the page plays a replay from its address (index.html#replay=...): a game that
outlasts the measure, in play from before it begins until after it ends, whatever the pointer
does. --replay names its file; without it, the script makes one with BUILD's
record_steered_game (a native build's tool: a hand steering ten minutes of play on the scripted
host, with the pictures BUILD drew), e.g.

    cmake -S . -B build -G Ninja && cmake --build build && bench/measure_web.py --build build

A round's figures are refused, and the script stops saying why, unless the game's page drew
at a game's rate all through the measure (a game draws about 9.1 screens a second): at least
8.5 a second on the whole, no 0.5 s without a screen, and still the replay at the end.

The site is served on 127.0.0.1 only, by this script.
"""
import argparse
import base64
import gzip
import math
import http.server
import mimetypes
import os
import pathlib
import shutil
import statistics
import subprocess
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
parser.add_argument("--rounds", type=int, default=5, help="of the processor's measurement")
parser.add_argument("--scale", type=float, default=1.0, help="the device's pixels per CSS pixel")
parser.add_argument("--only", choices=("load", "cost"))
parser.add_argument("--serve", type=int, metavar="PORT")
parser.add_argument("--replay", metavar="FILE", help="the game played while playing is measured")
parser.add_argument("--build", default="build", metavar="BUILD",
                    help="a native build whose record_steered_game makes that game, without --replay")
args = parser.parse_args()
site = pathlib.Path(args.site).resolve()

COMPRESSED = (".html", ".css", ".js", ".wasm", ".bmp", ".ico")
files = {"/" + f.name: f.read_bytes() for f in sorted(site.iterdir()) if f.is_file()}
files["/blank.html"] = (b"<!doctype html><html lang=en><head><meta charset=utf-8>"
                        b"<title>blank</title></head><body style='background:#000'></body></html>")
# The same blank page listening for game controllers all the time, as a page that plays with
# one could: what the browser spends on that listening alone, with no pad there.
files["/listening.html"] = files["/blank.html"].replace(
    b"</body>", b"<script>addEventListener('gamepadconnected', () => {})</script></body>")
packed = {name: gzip.compress(data, 9, mtime=0) for name, data in files.items()
          if name.endswith(COMPRESSED)}
# What each file weighs gzip-compressed, every one of them, as tests/web/size_budget.py weighs it.
sizes = {n[1:]: len(gzip.compress(d, 9, mtime=0)) for n, d in files.items()
         if n not in ("/blank.html", "/listening.html")}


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

    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # a browser closed before its answer was whole: ordinary when it quits

    server = Server(("127.0.0.1", port), Host)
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

    # A visit after the first, with no network at all: the service worker serves every file.
    server, base = serve(True)
    starts = []
    for _ in range(args.runs):
        driver = browser()
        driver.get(base + "index.html")
        wait_for_picture(driver)
        end = time.monotonic() + 20
        while not driver.execute_script("return !!navigator.serviceWorker.controller"):
            if time.monotonic() > end:
                raise SystemExit("the service worker never took the page")
            time.sleep(0.05)
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        driver.get(base + "index.html")
        starts.append(wait_for_picture(driver))
        close(driver)
    server.shutdown()
    print("navigation to the home picture drawn, the next visit, offline: %.0f ms "
          "(middle of %d: %s)" % (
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
                ran, _, slices = (int(n) for n in (task / "schedstat").read_text().split())
                name = (task / "comm").read_text().strip()
                times[(what, pid, int(task.name), name)] = ran
                times[("wake-ups", pid, int(task.name), name)] = slices
        except OSError:
            continue
    return times


def share(before, after, seconds):
    """Per process kind and per thread name, the share of one core used, in %; and, as kind
    "wake-ups", each thread name's times on a core a second."""
    kinds, threads = {}, {}
    for key, ran in after.items():
        if key[0] == "wake-ups":
            woke = (ran - before.get(key, 0)) / seconds
            threads[("wake-ups", key[3])] = threads.get(("wake-ups", key[3]), 0) + woke
            continue
        used = (ran - before.get(key, 0)) / 1e9 / seconds * 100
        kinds[key[0]] = kinds.get(key[0], 0) + used
        threads[(key[0], key[3])] = threads.get((key[0], key[3]), 0) + used
    return kinds, threads


# A game draws about 9.1 screens a second; below these the page was not playing all along.
LEAST_SCREENS_A_SECOND = 8.5
LONGEST_WITHOUT_A_SCREEN = 0.5  # s
POINTER_MOVES_A_SECOND = 20
HAND_SWEEP_S = 2.5  # from one side of the picture to the other and back


def replay_file():
    """The game the page plays while playing is measured: --replay's file, or one that BUILD's
    tool records for the purpose."""
    if args.replay:
        return pathlib.Path(args.replay).read_bytes()
    build = pathlib.Path(args.build).resolve()
    tool = build / "tools" / "record_steered_game"
    if not tool.is_file() or not (build / "pictures").is_dir():
        raise SystemExit("no game to play while playing: give --replay FILE, or --build a native "
                         "build folder with tools/record_steered_game and pictures/ (%s has not)"
                         % build)
    with tempfile.TemporaryDirectory(prefix="orchard-replay-") as folder:
        out = pathlib.Path(folder) / "steered.orchard-replay"
        said = subprocess.run([str(tool), str(build / "pictures"), str(out)], check=True,
                              capture_output=True, text=True).stdout.strip()
        print("the game played, recorded by %s: %s" % (tool, said.split(": ", 1)[-1]))
        return out.read_bytes()


def still_replaying(game):
    return game.execute_script("return document.title.startsWith('[REPLAY]')")


def wait_for_play(game, seconds=20):
    """Until the game's page has drawn at a game's rate for a second: a game stands still for
    nearly two seconds before the first apple falls, and the page draws only what changed."""
    seen, end = [], time.monotonic() + seconds
    while time.monotonic() < end:
        if not still_replaying(game):
            raise SystemExit("the page did not play the replay it was given")
        now = time.monotonic()
        seen = [(t, n) for t, n in seen if t >= now - 1] + [
            (now, game.execute_script("return window.orchardScreens || 0"))]
        if seen[-1][0] - seen[0][0] >= 0.9 and seen[-1][1] - seen[0][1] >= 8:
            return
        time.sleep(0.1)
    raise SystemExit("the replay's game never drew at a game's rate")


def load(game, blank, seconds):
    """The game's page plays its replay; both pages are given the same pointer moves at the same
    time, a hand sweeping to and fro across the picture as a player's does (the moves do not
    steer a replay, but they cost the browser as a player's do: the hand reads nothing of the
    screen, which would cost the game's page alone). Measures both browsers, and how the game's
    page drew."""
    both = (game, blank)
    height = game.execute_script("return innerHeight")
    box = game.execute_script("const b = document.getElementById('picture').getBoundingClientRect();"
                              "return [b.left, b.width]")
    look = "return window.orchardScreens || 0"
    screens = game.execute_script(look)
    before = [browser_threads(driver) for driver in both]
    start = time.monotonic()
    moves = 0
    changed_at, longest, seen = start, 0.0, screens
    while time.monotonic() - start < seconds:
        for driver in both:
            shown = driver.execute_script(look)
            if driver is game and shown != seen:
                now = time.monotonic()
                longest, changed_at, seen = max(longest, now - changed_at), now, shown
        column = 160 + 140 * math.sin(2 * math.pi * moves / POINTER_MOVES_A_SECOND / HAND_SWEEP_S)
        x = box[0] + (column + 0.5) * box[1] / 320
        for driver in both:
            driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                   {"type": "mouseMoved", "x": x, "y": height / 2})
        moves += 1
        time.sleep(max(0.0, start + moves / POINTER_MOVES_A_SECOND - time.monotonic()))
    took = time.monotonic() - start
    after = [browser_threads(driver) for driver in both]
    longest = max(longest, time.monotonic() - changed_at)
    drawn = (game.execute_script("return window.orchardScreens || 0") - screens) / took
    return [share(b, a, took) for b, a in zip(before, after)], (drawn, longest, moves / took,
                                                                 still_replaying(game))


def idle(drivers, seconds):
    before = [browser_threads(driver) for driver in drivers]
    time.sleep(seconds)
    return [share(b, browser_threads(d), seconds) for b, d in zip(before, drivers)]


def measure(base, replay, number):
    """A browser on the game's page and one on the blank page, side by side, their home screens
    idle; then two more, the game's page playing the replay from its address and the blank page,
    given the same pointer moves, from a little after the game began."""
    game, blank, listening = browser(), browser(), browser()
    game.get(base + "index.html")
    blank.get(base + "blank.html")
    listening.get(base + "listening.html")
    wait_for_picture(game)
    time.sleep(1)
    home = idle((game, blank, listening), args.seconds)
    for driver in (game, blank, listening):
        close(driver)

    game, blank = browser(), browser()
    game.get(base + "index.html#replay=" + replay)
    blank.get(base + "blank.html")
    wait_for_picture(game)
    wait_for_play(game)
    time.sleep(1)
    playing, (drawn, longest, moves, replaying) = load(game, blank, args.seconds)
    canvas = game.execute_script("const c = document.getElementById('picture');"
                                 "return [c.width, c.height, devicePixelRatio]")
    close(game)
    close(blank)
    print("round %d while playing: %.2f screens a second drawn, at most %.2f s without one, "
          "%.1f pointer moves a second, %s at the end" % (
              number, drawn, longest, moves, "the replay still playing" if replaying else
              "the replay over"), flush=True)
    if drawn < LEAST_SCREENS_A_SECOND or longest > LONGEST_WITHOUT_A_SCREEN or not replaying:
        raise SystemExit("round %d: the game's page did not play all through the measure (%.2f "
                         "screens a second, a game draws about 9.1; at most %.2f s without a "
                         "screen; the replay %s at the end): not a figure of play, none reported"
                         % (number, drawn, longest, "still playing" if replaying else "over"))
    return {"index.html": (home[0], playing[0], drawn, canvas),
            "blank.html": (home[1], playing[1], drawn, canvas),
            "listening.html": (home[2],)}


POLLING = ("browser", "Gamepad polling")


def mean(tables):
    keys = set().union(*tables)
    return {key: sum(t.get(key, 0) for t in tables) / len(tables) for key in keys}


def processor():
    """The game's page and the blank one at the same time (so that what else the machine
    does falls on both), in rounds: every figure the mean of the rounds but the difference,
    given as the middle of the rounds' differences, with all of them."""
    replay = base64.urlsafe_b64encode(replay_file()).rstrip(b"=").decode()
    server, base = serve(True)
    rounds = [measure(base, replay, n + 1) for n in range(args.rounds)]
    server.shutdown()

    canvas = rounds[0]["index.html"][3]
    drawn = statistics.mean(r["index.html"][2] for r in rounds)
    print("window %s; canvas %d x %d at device pixel ratio %g; %.1f screens a second drawn "
          "while playing; %d rounds of %g s" % (args.window, canvas[0], canvas[1], canvas[2],
                                                 drawn, args.rounds, args.seconds))
    for label, index in (("on the home screen", 0), ("while playing", 1)):
        totals = [(sum(r["index.html"][index][0].values()), sum(r["blank.html"][index][0].values()))
                  for r in rounds]
        above = sorted(g - b for g, b in totals)
        print("whole browser %s: %.2f %% of one core, a blank page given the same input %.2f %%: "
              "%.2f %% above it (rounds: %s)" % (
                  label, statistics.mean(g for g, _ in totals),
                  statistics.mean(b for _, b in totals), statistics.median(above),
                  " ".join("%.2f" % a for a in above)))
        game = mean([r["index.html"][index][0] for r in rounds])
        blank = mean([r["blank.html"][index][0] for r in rounds])
        for what in sorted(set(game) | set(blank)):
            print("    %-14s %6.2f %%  blank %6.2f %%" % (what, game.get(what, 0),
                                                        blank.get(what, 0)))
        if index == 0:
            totals = [(sum(r["listening.html"][0][0].values()), sum(r["blank.html"][0][0].values()))
                      for r in rounds]
            above = sorted(g - b for g, b in totals)
            print("    a blank page that listens for game controllers, none there: %.2f %% above "
                  "the blank page (rounds: %s)" % (statistics.median(above),
                                                   " ".join("%.2f" % a for a in above)))
            for page in ("listening.html", "index.html"):
                threads = mean([r[page][0][1] for r in rounds])
                print("    the browser's thread that polls game controllers, %-14s %.2f %%, "
                      "%.0f wake-ups a second" % (page + ":", threads.get(POLLING, 0),
                                                  threads.get(("wake-ups", POLLING[1]), 0)))
        if index == 1:
            game = mean([r["index.html"][index][1] for r in rounds])
            blank = mean([r["blank.html"][index][1] for r in rounds])
            top = sorted(((key, used) for key, used in game.items() if key[0] != "wake-ups"),
                         key=lambda kv: -(kv[1] - blank.get(kv[0], 0)))[:10]
            print("    the threads that did most of the difference:")
            for (what, name), used in top:
                print("      %-14s %-22s %6.2f %%  blank %6.2f %%" % (
                    what, name, used, blank.get((what, name), 0)))


if args.serve:
    server, base = serve(True, args.serve)
    print("serving %s at %s, gzip where asked for; Ctrl+C stops it" % (site, base), flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()
else:
    print("the whole site, each file gzip-compressed (level 9): %.1f KB, the module and its script "
          "%.1f KB (%s)" % (sum(sizes.values()) / 1000,
                           (sizes.get("orchard.wasm", 0) + sizes.get("orchard.js", 0)) / 1000,
                           ", ".join("%s %.1f" % (n, s / 1000) for n, s in sizes.items())))
    if args.only in (None, "load"):
        navigation()
    if args.only in (None, "cost"):
        processor()
