#!/usr/bin/env bash
# The package as a player gets it: CPack's .deb and .tar.gz, the .deb checked by lintian as a
# Debian packager would, unpacked into a scratch folder, its orchard started from an empty folder
# in an X server, its menu entry, metadata and manual checked by the desktop's own validators.
#   package_e2e.sh BUILD_DIR PROBE
source "$(dirname "$0")/lib.sh"

(cd "$build" && cpack -B "$scratch/packages" >/dev/null)
deb=$(ls "$scratch"/packages/*.deb)
check "CPack makes a .deb" test -f "$deb"
check "and a .tar.gz" sh -c "ls '$scratch'/packages/*.tar.gz"
check "the .deb is in section games" sh -c "dpkg-deb -f '$deb' Section | grep -qx games"
check "and depends on SDL" sh -c "dpkg-deb -f '$deb' Depends | grep -q libsdl2"
check "its maintainer has a mail address" sh -c "dpkg-deb -f '$deb' Maintainer | grep -q '<.*@.*\..*>'"
# Every tag lintian gives is shown; an error or a warning fails the package.
lintian_said="$scratch/lintian"
lintian_code=0
lintian --fail-on error,warning --info --display-info --pedantic "$deb" >"$lintian_said" 2>&1 || lintian_code=$?
grep -E '^[EWIPX]: ' "$lintian_said" || true
check "lintian finds no error and no warning" test "$lintian_code" = 0
check "and no section a strip should have dropped" not grep -q binary-has-unneeded-section "$lintian_said"
if [ "${ORCHARD_HARDENED:-0}" = 1 ]; then # a build made as a package is (not the sanitizers')
  check "and the programs are hardened as Debian's are" \
    not grep -qE 'hardening-no-(bindnow|fortify-functions|relro|pie)' "$lintian_said"
fi
dpkg-deb -x "$deb" "$scratch/root"
usr="$scratch/root/usr"
for file in games/orchard games/orchard-lower share/orchard/start.bmp share/orchard/TheEnd.bmp \
  share/icons/hicolor/16x16/apps/orchard.png share/icons/hicolor/256x256/apps/orchard.png \
  share/man/man6/orchard.6.gz share/man/man6/orchard-lower.6.gz share/doc/orchard/copyright \
  share/doc/orchard/changelog.gz; do
  check "it holds $file" test -f "$usr/$file"
done
check "the menu entry is valid" desktop-file-validate "$usr"/share/applications/*.desktop
check "the AppStream metadata is valid" appstreamcli validate --no-net "$usr"/share/metainfo/*.xml
check "the manual page reads without warnings" \
  test -z "$(man --warnings -l "$usr/share/man/man6/orchard.6.gz" 2>&1 >/dev/null)"
description_lacks() { # manual page, line
  ! MANWIDTH=200 man -l "$1" 2>/dev/null | sed -n '/^DESCRIPTION/,/^OPTIONS/p' | grep -qF "$2"
}
check "and its description is the game's alone, without the title line of --help" \
  description_lacks "$usr/share/man/man6/orchard.6.gz" "$("$usr/games/orchard" --help | head -n 1)"
check "the .tar.gz keeps the programs in bin/" sh -c "tar -tzf '$scratch'/packages/*.tar.gz | grep -q '/bin/orchard\$'"

# The unpacked pictures told from the build's: its home picture is the credits', so that only
# pictures read from beside the unpacked program show it.
cp "$usr/share/orchard/Credits.bmp" "$usr/share/orchard/start.bmp"
empty="$scratch/empty"
mkdir "$empty"
(cd "$empty" && exec "$usr/games/orchard" 2>"$scratch/said") & pid=$!; find_window
check "the unpacked orchard, started from an empty folder, shows its own pictures" \
  shows "$window" "$usr/share/orchard/start.bmp"
check "not the build's" not "$probe" match "$window" "$pictures/start.bmp"
type_key e; ended
check "and ends with exit code 0" test "$code" = 0
check "having found every picture" test ! -s "$scratch/said"
sed 's/^/  it said: /' "$scratch/said"

finish
