# Windows programs cross-built on Debian with mingw-w64 (its POSIX-threads compilers, which
# std::thread needs), over the libraries scripts/windows.sh builds into ORCHARD_WINDOWS_DEPS.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=data/windows_toolchain.cmake
# Programs built for Windows run here under Wine: the tests, and the build's own tools (the
# icon painter, the pictures), through scripts/wine_run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_OBJCOPY ${triplet}-objcopy CACHE FILEPATH "")
set(CMAKE_STRIP ${triplet}-strip CACHE FILEPATH "")

set(ORCHARD_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix" CACHE PATH
  "where scripts/windows.sh installs the libraries built for Windows")
# Headers only (CLI11, googletest's source) are the same for both systems: Debian's own are used
# as they are, found under /usr while every library comes from the Windows folders.
set(CMAKE_FIND_ROOT_PATH "${ORCHARD_WINDOWS_DEPS}" /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config reads the .pc files of the libraries built for Windows, never the build system's.
set(ENV{PKG_CONFIG_LIBDIR} "${ORCHARD_WINDOWS_DEPS}/lib/pkgconfig")
# Debian's CLI11, its headers copied beside the libraries: /usr/include is the build system's.
set(CLI11_DIR "${ORCHARD_WINDOWS_DEPS}/share/cmake/CLI11" CACHE PATH "")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run.sh")
