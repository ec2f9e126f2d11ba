#!/usr/bin/env bash
# The Windows programs as a player gets them, under Wine in an X server of the script's own: the
# ZIP unpacked into an empty folder named in letters outside ASCII plays from it (its screens,
# its keys, a game steered from the screen and kept as a replay of that count, F12's picture in
# the Pictures folder, the settings file in AppData written and read back, the window's keys,
# the session's end, what it prints in a terminal, files named on its command line in any
# language), and the MSI installs silently, with its Start menu entries, starts from Program
# Files and uninstalls, leaving the player's files; a newer MSI replaces it in place.
#   windows_e2e.sh BUILD_WINDOWS_DIR PROBE (the screen_probe of a Linux build: it looks at any
#   X window, Wine's among them)
source "$(dirname "$0")/lib.sh"
version=$(sed -n 's/^project(orchard VERSION \([0-9.]*\) .*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
name=orchard-$version-windows-x86_64

# A Wine prefix of the script's own, made once, whose home is in the scratch folder too: the
# Pictures folder Wine links to the home, and the menu entries Wine makes for the desktop, stay
# in it. No .NET and no browser engine: a prefix without them asks to download neither.
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" WINEPREFIX="$scratch/wine" WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml=
mkdir "$HOME"
# The prefix's own Wine server (and whatever it still runs) ends before the scratch folder goes.
before_exit() { wineserver -k 2>/dev/null || true; }
wineboot -i >/dev/null 2>&1 && wineserver -w
user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
ini="$user/AppData/Roaming/Orchard/orchard.ini"
shots=$(readlink -f "$user/Pictures")

# Wine's window takes the program's title; its process is Wine's own, not the one started here.
wine_window() { # sets $window to the shown window named Orchard (20 s at most)
  local deadline=$(($(now_ms) + 20000))
  until window=$(xdotool search --onlyvisible --name '^Orchard$' 2>/dev/null | head -n 1) &&
    [ -n "$window" ] && xdotool getwindowname "$window" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || { window=""; return 1; }
    sleep 0.05
  done
  xdotool mousemove --window "$window" 480 360
  # The keys go where the focus is, as a player's do: a loaded machine's Wine, just started,
  # may not have given it to the new window yet.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
start_exe() { # folder, program [options...]: started from the folder, with no DLL of the build's
  local folder=$1 program=$2; shift 2
  (cd "$folder" && exec wine "$program" "$@") & pid=$!
  wine_window
}
# A loaded machine's Wine may let the first key typed to a window just started go nowhere, the
# window's focus not yet taken in (the X server has given it): it is typed again once, and said
# so, when what it brings about has not come.
first_key() { # key, command... (true once the key has done its work)
  local key=$1; shift
  type_key "$key"
  soon "$@" && return 0
  echo "the first key, $key, went nowhere: typed again"
  type_key "$key"
}
gone() { ! kill -0 "$pid" 2>/dev/null; }
geometry_is() { [ "$(xdotool getwindowgeometry "$1" | grep -o '[0-9]*x[0-9]*$')" = "$2" ]; } # window, size
# A window just started may still be given its size by a loaded machine's Wine, over a size
# asked of it meanwhile: the size is asked again until the window has it (soon resized_to W H).
resized_to() { xdotool windowsize --sync "$window" "$1" "$2" && geometry_is "$window" "$1x$2"; }

# The ZIP, unpacked where no DLL of the build lies: everything it needs is in it. The folder's
# name has letters outside ASCII, as a French player's "Mes jeux" folder has.
unpacked="$scratch/Mes jeux/Ørchard"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$build/$name.zip")
game="$unpacked/$name"
check "the ZIP holds the README for Windows players" grep -qF '%APPDATA%\Orchard\orchard.ini' "$game/README.txt"
check "in Windows' line endings" test "$(grep -c $'\r$' "$game/README.txt")" = "$(wc -l <"$game/README.txt")"
check "and not the developers' README" not grep -qe 'bash scripts' -e XDG "$game/README.txt"
start_exe "$game" orchard.exe
check "the home picture on the screen" shows "$window" start.bmp 100
check "the first run makes the settings file in AppData, with comments" soon grep -q '^;window = 960x720' "$ini"
first_key i shows "$window" Instru.bmp; check "i shows the instructions" shows "$window" Instru.bmp
type_key b; check "b returns home" shows "$window" start.bmp
type_key c; check "c shows the credits" shows "$window" Credits.bmp
type_key b; check "b returns home again" shows "$window" start.bmp
type_key F12
check "F12 saves the screen into the Pictures folder" soon sh -c "ls '$shots'/orchard-*.png"
png=$(ls "$shots"/orchard-*.png | head -n 1)
is_png() { [ "$(head -c 4 "$png" | tail -c 3)" = PNG ]; } # once written: it is made first
check "as a PNG" soon is_png
type_key p; check "p starts a game" shows "$window" wallgm.bmp
caught=$("$probe" play "$window" "$pictures/wallgm.bmp" 3 steady)
check "the bucket steered from the screen catches apples" test "$caught" -ge 1
check "the game ends on the end screen" shows "$window" TheEnd.bmp 120
type_key h; check "h returns home from the end screen" shows "$window" start.bmp
soon resized_to 800 600
shows "$window" start.bmp # drawn for the new size: the program has seen it
type_key e; ended
check "e ends it with exit code 0" test "$code" = 0
check "the size the window had is written into the settings file" grep -q '^window = 800x600' "$ini"
replays="$user/AppData/Local/Orchard/replays"
kept=$(ls "$replays"/orchard-2*.orchard-replay 2>/dev/null | tail -n 1)
check "the game is kept in LocalAppData as a replay" test -s "$kept"
said=$(cd "$game" && wine orchard-headless.exe --replay "$(winepath -w "$kept" 2>/dev/null)" | tr -d '\r') || true
check "which checks out, with the count caught" test "${said##*, count }" = "$(printf %04d "$caught")"
# Named on the command line in letters the code page lacks, as Łódź's and José's are.
mkdir "$scratch/Łódź" "$scratch/José"
cp "$kept" "$scratch/Łódź/gra.orchard-replay"
cp "$kept" "$scratch/José/partida.orchard-replay"
said=$(cd "$game" && wine orchard-headless.exe --replay "$(winepath -w "$scratch/Łódź/gra.orchard-replay")" \
  --gif "$(winepath -w "$scratch/Łódź/gra.gif")" 2>&1 | tr -d '\r') || true
check "orchard-headless.exe checks a replay in a folder named Łódź" test "${said##*, count }" = "$(printf %04d "$caught")"
check "and writes its GIF beside it" test "$(head -c 6 "$scratch/Łódź/gra.gif")" = GIF89a
(cd "$game" && exec wine orchard.exe --replay "$(winepath -w "$scratch/José/partida.orchard-replay")") &
pid=$!
replay_window() { window=$(xdotool search --onlyvisible --name '^\[REPLAY\] Orchard$' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
check "orchard.exe plays a replay from a folder named José" soon replay_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
type_key alt+F4; ended
check "and ends with exit code 0 when closed" test "$code" = 0
printf 'window = 700x500\n' >"$unpacked/mine.ini"
start_exe "$game" orchard.exe --config "$(winepath -w "$unpacked/mine.ini")"
check "--config names a settings file in Mes jeux\\Ørchard, which is read" geometry_is "$window" 700x500
first_key e gone; ended

# Read back: the size comes back, and a line the player wrote stays where it is.
printf '; the player wrote this\n' >>"$ini"
start_exe "$game" orchard.exe
check "the window comes back at the size remembered" geometry_is "$window" 800x600
check "with the home picture" shows "$window" start.bmp 100
first_key e gone; ended
check "the player's line is kept" grep -qx '; the player wrote this' "$ini"
start_exe "$game" orchard.exe --window 640x480
check "--window 640x480 opens it at 640x480" geometry_is "$window" 640x480
first_key alt+Return geometry_is "$window" 1280x1024
check "Alt+Enter makes it full screen" soon geometry_is "$window" 1280x1024
type_key alt+Return
check "and Alt+Enter again a window of 640x480" soon geometry_is "$window" 640x480
# A loaded machine's Wine, the window just made a window again, may let the first key typed to
# it go nowhere, as to a window just started.
first_key alt+F4 gone; ended
check "Alt+F4 closes it as closing the window does, with exit code 0" test "$code" = 0
check "and is not written over what the player's resize left" grep -q '^window = 800x600' "$ini"


# From a terminal: what it prints comes out there, a fault as one line and its exit code.
said=$(cd "$game" && wine orchard.exe --version 2>&1 | tr -d '\r')
check "orchard.exe --version prints its version" test "$said" = "orchard $version"
code=0
said=$(cd "$game" && wine orchard.exe --bogus 2>&1 | tr -d '\r') || true
(cd "$game" && wine orchard.exe --bogus >/dev/null 2>&1) || code=$?
check "a bad option is said in one line" test "$said" = "orchard: no option is called --bogus (see orchard --help)"
check "with exit code 2" test "$code" = 2
# Started as from Explorer, with no terminal to print to, the fault shows in a message box, named
# as the program is. Its OK (Return) closes it, and the program with it; what a loaded machine's
# Wine leaves of them goes with the prefix's processes.
(cd "$game" && wine start /unix "$game/orchard.exe" --bogus </dev/null >/dev/null 2>&1) ||
  echo "wine start ended with exit code $?"
message_box() { box=$(xdotool search --onlyvisible --name '^orchard$' 2>/dev/null | head -n 1) && [ -n "$box" ]; }
check "started with no terminal, a bad option shows in a message box" soon message_box
xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
soon not message_box || wineserver -k
# So do the help and the version, which the player asked for: the help whole, many lines high.
box_height() { xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: [0-9]*x//p'; }
for option in --version --help; do
  (cd "$game" && wine start /unix "$game/orchard.exe" $option </dev/null >/dev/null 2>&1) ||
    echo "wine start ended with exit code $?"
  check "started with no terminal, $option shows in a message box" soon message_box
  [ $option = --version ] || check "every line of it" test "$(box_height)" -gt 500
  xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
  soon not message_box || wineserver -k
done

# The MSI: silent install and uninstall, as an administrator's script does it, once the prefix
# is at rest (what the programs before left running, Wine's services among them, has ended: a
# loaded machine's installer found one still busy).
wineserver -w
msiexec() { # what msiexec says it failed with is in the log
  local status=0
  wine msiexec "$@" || status=$?
  [ "$status" = 0 ] || echo "  msiexec $1: exit code $status" >&2
  return "$status"
}
installed="$WINEPREFIX/drive_c/Program Files/Orchard"
# The package is for every user (ALLUSERS=1), whose menu on Windows is ProgramData's; Wine's
# installer puts ProgramMenuFolder in the installing user's menu whatever ALLUSERS says. The
# entries are looked for in either.
menu_entry() { # name: its .lnk in a Start menu of the prefix
  find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/Orchard/$1.lnk" | grep -q .
}
msi=$(winepath -w "$build/$name.msi" 2>/dev/null)
check "msiexec /i /qn installs it" msiexec /i "$msi" /qn
check "under Program Files" test -f "$installed/orchard.exe"
check "with the README for Windows players" cmp -s "$installed/README.txt" "$game/README.txt"
check "with a Start menu entry" menu_entry Orchard
check "and one for orchard-lower" menu_entry "Orchard (lowercase letters only)"
start_exe "$installed" orchard.exe
check "the installed orchard shows the home picture" shows "$window" start.bmp 100
first_key e gone; ended
check "and ends with exit code 0" test "$code" = 0
check "msiexec /x /qn uninstalls it" msiexec /x "$msi" /qn
check "Program Files holds no Orchard" not test -e "$installed"
check "the Start menu entries are gone" not menu_entry Orchard
check "both" not menu_entry "Orchard (lowercase letters only)"
check "the settings file stays" test -f "$ini"
check "and the replays" test -s "$kept"

# A newer version installed over this one replaces it in place: the same package, its version's
# last number one more, made by wixl as the build makes it.
newer_version=${version%.*}.$((${version##*.} + 1))
sed "s/Version=\"$version\"/Version=\"$newer_version\"/" "$build/package/orchard.wxs" \
  >"$build/package/newer.wxs"
(cd "$build/package" && wixl --arch x64 -o "$scratch/newer.msi" newer.wxs)
newer=$(winepath -w "$scratch/newer.msi" 2>/dev/null)
installed_versions() { # the DisplayVersion of each Orchard the system lists as installed
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '/^HKEY/ { name = ""; shown = "" } $1 == "DisplayName" { name = $3 }
      $1 == "DisplayVersion" { shown = $3 } name == "Orchard" && shown != "" { print shown; name = "" }'
}
msiexec /i "$msi" /qn
check "the older listed as installed" test "$(installed_versions)" = "$version"
# A package of the same version built again (each build's ProductCode is new) replaces it too.
(cd "$build/package" && wixl --arch x64 -o "$scratch/rebuilt.msi" orchard.wxs)
check "the same version built again installs over it" msiexec /i "$(winepath -w "$scratch/rebuilt.msi" 2>/dev/null)" /qn
check "and Orchard is listed once" test "$(installed_versions)" = "$version"
check "a newer version installs over it" msiexec /i "$newer" /qn
check "and is the one Orchard listed" test "$(installed_versions)" = "$newer_version"
check "its programs in Program Files" test -f "$installed/orchard.exe"
check "removing the newer leaves no Orchard" msiexec /x "$newer" /qn
check "listed" test -z "$(installed_versions)"
check "nor in Program Files" not test -e "$installed"

# Last, for it ends the prefix's session: the session ends (a logoff, a shutdown: Wine's end of
# the session says it as Windows does, to the program's windows), and the game ends as a hangup
# ends it on Linux, its window's size kept.
start_exe "$game" orchard.exe
soon resized_to 720 540
shows "$window" start.bmp
wineboot -e
ended
check "the session's end ends it with exit code 129" test "$code" = 129
check "and the window's size is remembered" grep -q '^window = 720x540' "$ini"

finish
