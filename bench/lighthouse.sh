#!/usr/bin/env bash
# Lighthouse's scores for the page, mobile and desktop, from Debian's Chromium, the site served
# gzip-compressed as a static host serves it (by bench/measure_web.py --serve):
#   bash bench/lighthouse.sh [SITE_FOLDER]      (default build-web/site)
# Lighthouse comes from the npm registry into a cache folder of its own, never the repository.
# The reports are left in build-web/lighthouse/ (HTML and JSON).
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
version=12.2.3
tools=${XDG_CACHE_HOME:-$HOME/.cache}/orchard-lighthouse-$version
if [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tools"
  (cd "$tools" && npm install --silent --no-audit --no-fund -E "lighthouse@$version")
fi
reports=build-web/lighthouse
mkdir -p "$reports"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 bench/measure_web.py "$site" --serve "$port" >"$reports/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
until grep -q serving "$reports/server.log"; do
  kill -0 "$server" 2>/dev/null || { cat "$reports/server.log" >&2; exit 1; }
  sleep 0.1
done
flags="--headless=new --disable-gpu --no-first-run --disable-background-networking"
[ "$(id -u)" -ne 0 ] || flags="$flags --no-sandbox" # Chromium will not start as root without
for form in mobile desktop; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=/usr/lib/chromium/chromium "$tools/node_modules/.bin/lighthouse" \
    "http://127.0.0.1:$port/index.html" "${preset[@]}" --quiet --chrome-flags="$flags" \
    --output=json --output=html --output-path="$reports/$form" >/dev/null
  node -e '
    const report = require(process.argv[1]);
    const scores = Object.values(report.categories)
      .map((c) => c.title.toLowerCase() + " " + Math.round(c.score * 100));
    console.log(process.argv[2] + ": " + scores.join(", "));
    for (const c of Object.values(report.categories))
      for (const ref of c.auditRefs) {
        const audit = report.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1)
          console.log("    " + c.title + ": " + audit.title + " (" + audit.score + ")");
      }' "$PWD/$reports/$form.report.json" "$form"
done
