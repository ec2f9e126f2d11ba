#!/usr/bin/env bash
# Builds the Windows programs on Debian (mingw-w64), and their ZIP and MSI, in build-windows/:
#   bash scripts/windows.sh          the programs, the tests, the ZIP and the MSI
#   bash scripts/windows.sh --deps   only the libraries built for Windows
#   bash scripts/windows.sh --test   all of it, then the suites and the ZIP and MSI under Wine
# SDL2, libpng, giflib, OpenH264 and FFmpeg are built from Debian's own source packages, once:
# build-windows/deps/ keeps them, and a later run builds them again only when Debian's version
# changes. zlib and the compiler's runtime come from Debian's mingw-w64 packages, CLI11 and
# googletest as Debian ships them. The tests then run under Wine: ctest --test-dir build-windows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh cmake ninja-build pkg-config dpkg-dev g++-mingw-w64-x86-64-posix \
  nasm gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev libcli11-dev googletest \
  wine wine64 wixl xvfb xdotool python3
jobs=$(nproc)
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} # a build folder made before keeps its own
deps=$PWD/build-windows/deps
# The libraries are built once for every clone on the machine, in the cache's folder (a fresh
# clone, as the test command's in CI, then takes them as they are); build-windows/deps names it.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orchard/windows-deps
if [ ! -e "$deps" ]; then
  mkdir -p "$cache" build-windows
  ln -s "$cache" "$deps"
fi
# Two runs at once (two clones) build them one after the other.
exec 8>"$deps/.lock"
flock 8
prefix=$deps/prefix
triplet=x86_64-w64-mingw32
toolchain=$PWD/data/windows_toolchain.cmake
mkdir -p "$deps/sources" "$prefix/bin" "$prefix/include" "$prefix/lib"

# Debian's version of a source package, which names its cached build.
source_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
# Unpacks the source package into build-windows/deps/sources/NAME; false when it was already
# built at that version (its stamp says so), and by the same recipe when one is named.
fetch() { # package [recipe]
  local package=$1 version stamp
  version=$(source_version "$package")
  [ -n "$version" ] || { echo "windows.sh: no apt source serves $package's source" >&2; exit 1; }
  stamp="$version${2:+ $2}"
  [ "$(cat "$deps/$package.built" 2>/dev/null)" = "$stamp" ] && return 1
  echo "windows.sh: building $package $version for Windows"
  rm -rf "${deps:?}/sources/$package" "$deps/download"
  mkdir -p "$deps/download"
  (cd "$deps/download" && apt-get source --download-only -qq "$package=$version" >/dev/null 2>&1 &&
    dpkg-source -x --no-check ./*.dsc "$deps/sources/$package" >/dev/null)
  rm -rf "$deps/download"
  echo "$stamp" >"$deps/$package.version"
}
built() { mv "$deps/$1.version" "$deps/$1.built"; }

# zlib: Debian's mingw-w64 build of it, which libpng links and the ZIP carries.
cp -u /usr/$triplet/lib/zlib1.dll "$prefix/bin/"

if fetch libsdl2; then
  # The tests' own SDL is not built: the programs need only the library.
  cmake -S "$deps/sources/libsdl2" -B "$deps/sources/libsdl2/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF >/dev/null
  cmake --build "$deps/sources/libsdl2/build" -j "$jobs" >/dev/null
  cmake --install "$deps/sources/libsdl2/build" >/dev/null
  built libsdl2
fi
if fetch libpng1.6; then
  cmake -S "$deps/sources/libpng1.6" -B "$deps/sources/libpng1.6/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY=/usr/$triplet/lib/libz.dll.a \
    -DZLIB_INCLUDE_DIR=/usr/$triplet/include >/dev/null
  cmake --build "$deps/sources/libpng1.6/build" -j "$jobs" >/dev/null
  cmake --install "$deps/sources/libpng1.6/build" >/dev/null
  built libpng1.6
fi
if fetch giflib; then
  # giflib builds with a Makefile for Unix only: its library is its few C files.
  source=$deps/sources/giflib
  $triplet-gcc-posix -O2 -w -shared -o "$prefix/bin/libgif-7.dll" \
    -Wl,--out-implib,"$prefix/lib/libgif.dll.a" "$source"/{dgif_lib,egif_lib,gifalloc,gif_err,gif_font,gif_hash,openbsd-reallocarray,quantize}.c
  cp "$source/gif_lib.h" "$prefix/include/"
  built giflib
fi
# The videos' H.264 encoder: OpenH264 (BSD), with its Makefile's own Windows target and its
# assembly (nasm), which makes a ten-minute game's video a third sooner.
if fetch openh264 nasm; then
  make -C "$deps/sources/openh264" -j "$jobs" OS=mingw_nt ARCH=x86_64 \
    CC=$triplet-gcc-posix CXX=$triplet-g++-posix AR=$triplet-ar PREFIX="$prefix" \
    install-shared >/dev/null
  built openh264
fi
# FFmpeg's libraries for the videos, no more of them than a video needs: the MP4 muxer into a
# file, OpenH264 and FFmpeg's own AAC encoder, the colour conversion. LGPL alone (no part that
# would make it GPL), and nothing found on the build system by chance (--disable-autodetect).
if fetch ffmpeg nasm; then
  mkdir -p "$deps/sources/ffmpeg/build"
  (cd "$deps/sources/ffmpeg/build" && PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" ../configure \
    --prefix="$prefix" --enable-cross-compile --target-os=mingw32 --arch=x86_64 \
    --cross-prefix=$triplet- --cc=$triplet-gcc-posix --cxx=$triplet-g++-posix \
    --pkg-config=pkg-config --enable-shared --disable-static --disable-debug --disable-doc \
    --disable-everything --disable-autodetect --disable-programs \
    --disable-network --disable-avdevice --disable-avfilter --disable-postproc \
    --disable-swresample --enable-libopenh264 --enable-encoder=libopenh264,aac \
    --enable-muxer=mp4 --enable-protocol=file >/dev/null &&
    make -j "$jobs" >/dev/null && make install >/dev/null)
  built ffmpeg
fi
# CLI11 is headers only: Debian's, copied where no other header of the build system's lies.
rm -rf "$prefix/include/CLI" "$prefix/share/cmake/CLI11"
mkdir -p "$prefix/share/cmake"
cp -r /usr/include/CLI "$prefix/include/"
cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/"
flock -u 8
[ "${1:-}" = --deps ] && exit 0

# The screen probe of a Linux build, which the end-to-end test looks with, is built beside it,
# and its video test, which holds the Windows program's video to the game as Linux plays it.
if [ "${1:-}" = --test ]; then
  (cmake -S . -B build-windows/linux -DORCHARD_TESTS=ON >/dev/null &&
    cmake --build build-windows/linux -j "$jobs" --target screen_probe pictures orchard_video_tests \
      >/dev/null) &
  probe_built=$!
fi
# Optimised as the Linux build is, without its debugging information: the ZIP's programs are
# stripped of it, and it made the build a third slower.
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DORCHARD_WERROR=ON -DORCHARD_TESTS=ON >/dev/null
# The programs and every suite: what a suite asks of the system has a Windows form in
# tests/support/system_windows.cpp, and a case about what Windows has not (signals, root, another
# player's files, a folder's mode) says it skips.
cmake --build build-windows -j "$jobs" --target orchard orchard-lower orchard-headless screenshots \
  pictures icons orchard_tests orchard_picture_tests orchard_desktop_tests orchard_platform_tests \
  orchard_core_tests orchard_replay_tests orchard_window_loop_tests orchard_settings_memory_test \
  orchard_soak_test orchard_speaker_tests

# The ZIP: the programs and every DLL they need, stripped, the five pictures beside them (where
# the programs look first), the players' README and the licence. It runs from any folder it is
# unpacked in.
version=$(sed -n 's/^project(orchard VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
name=orchard-$version-windows-x86_64
stage=build-windows/package/$name
rm -rf build-windows/package "build-windows/$name.zip" "build-windows/$name.msi"
mkdir -p "$stage"
runtime=$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")
cp build-windows/orchard.exe build-windows/orchard-lower.exe build-windows/orchard-headless.exe \
  "$prefix"/bin/{SDL2,libpng16,libgif-7,zlib1}.dll \
  "$prefix"/bin/{avcodec-59,avformat-59,avutil-57,swscale-6,libopenh264}.dll \
  "$runtime"/{libstdc++-6,libgcc_s_seh-1}.dll \
  /usr/$triplet/lib/libwinpthread-1.dll "$stage/"
$triplet-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll
cp build-windows/pictures/*.bmp "$stage/"
# The README for Windows players (not the developers' README.md), in Windows' line endings, as
# Notepad shows them.
sed 's/$/\r/' data/windows/README.txt >"$stage/README.txt"
cp LICENSE "$stage/LICENSE.txt"
# The licences that the videos' libraries ask to travel with them: FFmpeg's LGPL (its source is
# Debian's ffmpeg source package, as built here) and OpenH264's BSD notice.
sed 's/$/\r/' "$deps/sources/ffmpeg/COPYING.LGPLv2.1" >"$stage/LICENSE-FFmpeg.txt"
sed 's/$/\r/' "$deps/sources/openh264/LICENSE" >"$stage/LICENSE-OpenH264.txt"
bash scripts/windows_imports.sh "$stage"
(cd build-windows/package && cmake -E tar cf "../$name.zip" --format=zip "$name")

# The MSI, from the same files (data/windows/orchard.wxs.in).
files="" components=""
for file in "$stage"/*; do
  base=$(basename "$file")
  id=$(echo "$base" | tr -c 'A-Za-z0-9\n' '_')
  files+="          <Component Id=\"c_$id\" Guid=\"*\" Win64=\"yes\"><File Id=\"f_$id\" Name=\"$base\" Source=\"$name/$base\" KeyPath=\"yes\"/></Component>"$'\n'
  components+="      <ComponentRef Id=\"c_$id\"/>"$'\n'
done
wxs=build-windows/package/orchard.wxs
cp build-windows/orchard.ico build-windows/package/
python3 - "$wxs" "$version" orchard.ico "$files" "$components" <<'PYTHON'
import sys
out, version, icon, files, components = sys.argv[1:]
major, minor, patch = version.split(".")
text = open("data/windows/orchard.wxs.in").read()
for key, value in (("@VERSION@", version), ("@NEXT_PATCH@", f"{major}.{minor}.{int(patch) + 1}"),
                   ("@ICON@", icon), ("@FILES@", files.rstrip("\n")),
                   ("@COMPONENTS@", components.rstrip("\n"))):
    text = text.replace(key, value)
open(out, "w").write(text)
PYTHON
# wixl finds the files from the folder it runs in.
(cd build-windows/package && wixl --arch x64 -o "../$name.msi" orchard.wxs)
ls -l "build-windows/$name.zip" "build-windows/$name.msi"

[ "${1:-}" = --test ] || exit 0
# Under Wine (the toolchain's emulator), every suite and test but the replays' script, which
# expects each line to begin with the program as the script named it (Wine hands the program its
# own name in Windows' form: Z:\...\orchard-headless.exe).
# Beside them, the ZIP and the MSI as a player gets them, in an X server and a Wine prefix of
# their own (tests/e2e/windows_e2e.sh), looked at by the screen probe of a Linux build.
wait "$probe_built"
bash tests/e2e/windows_e2e.sh build-windows build-windows/linux/tests/screen_probe \
  >build-windows/windows_e2e.log 2>&1 &
e2e=$!
failed=0
(cd build-windows && ctest --output-on-failure -j "$jobs" --timeout 120 \
  -E '^headless_replays$') ||
  failed=1
# The video of the test's steered game as the Windows program renders it under Wine, decoded by
# FFmpeg's programs on Linux: its tones, its last screen and its length.
echo "the video test, the Windows program under Wine:"
ORCHARD_HEADLESS="bash $PWD/scripts/wine_run.sh $PWD/build-windows/orchard-headless.exe" \
  build-windows/linux/tests/orchard_video_tests || failed=1
wait "$e2e" || failed=1
echo "windows_e2e.sh:"
cat build-windows/windows_e2e.log
exit $failed
