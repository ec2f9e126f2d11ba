#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet, with
# apt-get: as root directly, else through sudo. A package may also be a .deb file's path.
set -euo pipefail
missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    cat >&2 <<END
These Debian packages are needed and not installed: ${missing[*]}
Installing them takes root, and this account has no sudo. Either install them as root:
    su -c 'apt-get install ${missing[*]}'
and run this again, or give this account sudo once (then log in again) and run this again:
    su -c 'apt-get install sudo && adduser $(id -un) sudo'
END
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
