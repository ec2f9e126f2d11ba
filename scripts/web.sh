#!/usr/bin/env bash
# Builds the game for a web browser into build-web/site/ and serves that folder on 127.0.0.1.
#   bash scripts/web.sh [PORT]     (default 8000; the address is printed)
#   bash scripts/web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")/.."
# npm comes with Debian's nodejs as a package of its own; a nodejs that brings its own npm (as
# some others do) conflicts with that package, and has npm already.
npm_package=$(command -v npm >/dev/null && echo "" || echo npm)
bash scripts/install-packages.sh build-essential cmake ninja-build emscripten node-acorn python3 dpkg-dev netpbm \
  nodejs $npm_package
# The minifiers, at the versions hosts/web/minifiers/package-lock.json locks (npm ci), in a folder
# of the build's: Closure for Emscripten's runtime script, esbuild for the page's scripts and
# style, html-minifier-terser for its pages. Installed again only when the lock changes.
minifiers=build-web/minifiers
if ! cmp -s hosts/web/minifiers/package-lock.json "$minifiers/installed.lock"; then
  # The system's certificates where it has them: a network reached through a proxy of its own
  # (as many a company's) signs with one of those, and npm knows only its own otherwise.
  certificates=()
  [ -f /etc/ssl/certs/ca-certificates.crt ] && certificates=(--cafile=/etc/ssl/certs/ca-certificates.crt)
  rm -rf "$minifiers"
  mkdir -p "$minifiers"
  cp hosts/web/minifiers/package.json hosts/web/minifiers/package-lock.json "$minifiers/"
  (cd "$minifiers" && npm ci --no-audit --no-fund --loglevel=error "${certificates[@]}")
  cp hosts/web/minifiers/package-lock.json "$minifiers/installed.lock"
fi
# The page's GIF writer needs giflib built for the browser, from Debian's own source package:
# when no apt source serves it, a deb-src entry for the same mirror is added (as
# /etc/apt/sources.list.d/orchard-deb-src.sources) and apt-get update run, saying so first.
giflib=build-web/giflib
if [ ! -f "$giflib/source/egif_lib.c" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  mkdir -p "$giflib"
  if ! (cd "$giflib" && apt-get source --download-only -qq giflib >/dev/null 2>&1); then
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    source_list=/etc/apt/sources.list.d/orchard-deb-src.sources
    if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
      echo "web.sh: giflib's source is needed and no apt source serves it; adding one ($source_list)" \
        "takes root, and this account has no sudo: run this once as root" >&2
      exit 1
    fi
    echo "web.sh: giflib's source is needed and no apt source serves it: adding $source_list" \
      "(deb-src ${mirror:-http://deb.debian.org/debian} $suite main) and running apt-get update"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "${mirror:-http://deb.debian.org/debian}" "$suite" | $sudo tee "$source_list" >/dev/null
    $sudo apt-get update -qq
    (cd "$giflib" && apt-get source --download-only -qq giflib >/dev/null 2>&1)
  fi
  (cd "$giflib" && rm -rf source && dpkg-source -x --no-check giflib_*.dsc source >/dev/null)
fi
# The page's videos are written by the MP4 muxer from npm, at the version
# hosts/web/video/muxer/package-lock.json locks (npm ci), into a folder of the build's; it is
# bundled into the site at build time. Installed again only when the lock changes.
muxer=build-web/video-muxer
if ! cmp -s hosts/web/video/muxer/package-lock.json "$muxer/installed.lock"; then
  command -v npm >/dev/null || bash scripts/install-packages.sh npm
  # The system's certificates where it has them: a network reached through a proxy of its own
  # (as many a company's) signs with one of those, and npm knows only its own otherwise.
  certificates=()
  [ -f /etc/ssl/certs/ca-certificates.crt ] && certificates=(--cafile=/etc/ssl/certs/ca-certificates.crt)
  rm -rf "$muxer"
  mkdir -p "$muxer"
  cp hosts/web/video/muxer/package.json hosts/web/video/muxer/package-lock.json "$muxer/"
  (cd "$muxer" && npm ci --no-audit --no-fund --loglevel=error "${certificates[@]}")
  cp hosts/web/video/muxer/package-lock.json "$muxer/installed.lock"
fi
# Emscripten's optimiser needs acorn, which Debian keeps where this node looks only when told.
export NODE_PATH=/usr/share/nodejs
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} # a build folder made before keeps its own
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DORCHARD_TESTS=OFF \
  -DORCHARD_GIFLIB_SOURCE="$PWD/$giflib/source" -DORCHARD_WEB_VIDEO_MUXER="$PWD/$muxer/node_modules" \
  -DORCHARD_WEB_MINIFIERS="$PWD/$minifiers/node_modules" \
  -DORCHARD_WERROR="${ORCHARD_WERROR:-OFF}" >/dev/null
cmake --build build-web -j "${ORCHARD_JOBS:-$(nproc)}"
[ "${1:-}" = --build ] && exit 0
port=${1:-8000}
echo "Orchard is at http://127.0.0.1:$port/ (orchard-lower: http://127.0.0.1:$port/lower.html); Ctrl+C stops it"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
