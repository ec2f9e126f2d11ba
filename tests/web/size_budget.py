#!/usr/bin/python3
"""The site's size budget. Each file of the site, gzip-compressed at level 9 by zlib (as a static
host may serve it, and as docs/measured.md gives the site's figures), weighs at most its budget; the
module and its runtime script together at most theirs, the whole site a visit fetches at most
its own (what is fetched only when a player asks for it, the videos' maker, has budgets of its
own and is no part of that). A file the budget does not name is a new one: it fails until it is
given a budget of its own, so that every change pays its way in bytes. Prints each file's weight against its budget, and fails
naming what grew past one, and by how much. A size, never a time: it holds on any machine.

    tests/web/size_budget.py [SITE_FOLDER]        (default: build-web/site)

1 KB is 1000 bytes.
"""
import gzip
import pathlib
import sys

KB = 1000
# Each file's budget in KB, a little above what it weighed when it was set.
FILES = {
    "orchard.wasm": 46.0,  # the module
    "orchard.js": 13.0,  # its runtime script (Emscripten's, through Closure)
    "speaker.wasm": 8.1,  # the speaker's room, which the audio worklet runs
    "speaker-worklet.js": 0.7,
    "page.js": 8.5,  # the page's own script
    "page.css": 2.0,
    "index.html": 1.4,
    "lower.html": 1.4,
    "sw.js": 0.7,  # the service worker
    "orchard.webmanifest": 0.4,
    "orchard.ico": 0.5,
    "orchard-192.png": 0.5,
    "orchard-512.png": 0.6,
    # The pictures, the same bytes as the desktop's: the painter's to change.
    "start.bmp": 11.7,
    "Instru.bmp": 8.3,
    "Credits.bmp": 8.4,
    "wallgm.bmp": 12.0,
    "TheEnd.bmp": 4.8,
}
# The files fetched only when a player asks for them (the videos' maker, in video/): no part of a
# visit's bytes nor of the site's budget, each with a budget of its own all the same.
ON_DEMAND = {
    "video/orchard-video.wasm": 33.5,
    "video/orchard-video.js": 20.0,
    "video/video-worker.js": 18.5,
    "video/video.js": 1.5,
}
GROUPS = {
    "the module and its runtime script": (("orchard.wasm", "orchard.js"), 70.0),
}
SITE = 130.0  # the whole site


def main():
    site = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build-web/site")
    if not site.is_dir():
        raise SystemExit("size_budget: no site at %s (bash scripts/web.sh --build makes it)" % site)
    weights, later = {}, {}
    for f in sorted(site.rglob("*")):
        if f.is_file():
            name = f.relative_to(site).as_posix()
            (later if name in ON_DEMAND else weights)[name] = len(
                gzip.compress(f.read_bytes(), 9, mtime=0)) / KB
    over = []
    for name, weight in later.items():
        budget = ON_DEMAND[name]
        print("%-26s %6.2f KB  budget %.1f KB, fetched only when asked for" % (name, weight, budget))
        if weight > budget:
            over.append("%s grew to %.2f KB, %.2f KB past its budget of %.1f KB"
                        % (name, weight, weight - budget, budget))
    for name, weight in weights.items():
        budget = FILES.get(name)
        print("%-26s %6.2f KB  budget %s" % (name, weight, "%.1f KB" % budget if budget else "none"))
        if budget is None:
            over.append("%s (%.2f KB) is new and has no budget: give it one in %s"
                        % (name, weight, pathlib.Path(__file__).name))
        elif weight > budget:
            over.append("%s grew to %.2f KB, %.2f KB past its budget of %.1f KB"
                        % (name, weight, weight - budget, budget))
    for name in (FILES.keys() - weights.keys()) | (ON_DEMAND.keys() - later.keys()):
        over.append("%s is in the budget but not in the site" % name)
    for words, (names, budget) in GROUPS.items():
        weight = sum(weights.get(name, 0) for name in names)
        print("%s: %.2f KB, budget %.1f KB" % (words, weight, budget))
        if weight > budget:
            over.append("%s grew to %.2f KB, %.2f KB past its budget of %.1f KB"
                        % (words, weight, weight - budget, budget))
    total = sum(weights.values())
    print("the whole site a visit fetches: %.2f KB, budget %.1f KB" % (total, SITE))
    if total > SITE:
        over.append("the whole site grew to %.2f KB, %.2f KB past its budget of %.1f KB"
                    % (total, total - SITE, SITE))
    for line in over:
        print("size_budget: " + line, file=sys.stderr)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
