#!/usr/bin/env bash
# Checks that every DLL a folder's programs and DLLs import is in the folder or is one of
# Windows' own: a program unpacked anywhere starts. Names each one that is neither.
#   bash scripts/windows_imports.sh FOLDER
set -euo pipefail
folder=$1
# The system's DLLs the programs and their libraries may ask for: Windows' own, and the C
# library and its API sets that every Windows since 7 carries.
system='^(kernel32|bcrypt|user32|gdi32|shell32|ole32|oleaut32|advapi32|winmm|imm32|version|setupapi|cfgmgr32|msvcrt|ws2_32|comdlg32|shlwapi|uxtheme|dwmapi|hid|dinput8|dxgi|d3d9|d3d11|opengl32|ntdll|api-ms-win-.*)\.dll$'
missing=0
shopt -s nullglob nocaseglob
for binary in "$folder"/*.exe "$folder"/*.dll; do
  while read -r dll; do
    lower=${dll,,}
    if [[ $lower =~ $system ]]; then continue; fi
    found=0
    for here in "$folder"/*.dll; do [ "$(basename "${here,,}")" = "$lower" ] && found=1; done
    if [ $found = 0 ]; then
      echo "$(basename "$binary") imports $dll, which is neither in $folder nor Windows' own" >&2
      missing=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done
[ $missing = 0 ] && echo "every DLL the programs in $folder import is there or Windows' own"
exit $missing
