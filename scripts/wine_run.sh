#!/usr/bin/env bash
# Runs a program built for Windows under Wine, as the build and its tests do
# (CMAKE_CROSSCOMPILING_EMULATOR): in a Wine prefix of the build's own, made once, where the
# libraries built for Windows and the compiler's own are found beside nothing else.
#   bash scripts/wine_run.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$top/build-windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET and no browser engine: a prefix without them asks to download neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$top/build-windows/deps/prefix/bin;$runtime;/usr/x86_64-w64-mingw32/lib"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Tests run side by side: the first makes the prefix while the others wait.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1 && wineserver --wait; }
  flock -u 9
fi
exec wine "$@"
