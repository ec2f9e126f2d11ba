# A build for a Debian package, as Debian builds its own: with the flags of dpkg-buildflags, all
# hardening on, and without the tests.
#   cmake -S . -B build-package -C data/package_build.cmake
#   cmake --build build-package --target package
# (CMake reads this once, when it first configures the build folder.)
set(top "${CMAKE_CURRENT_LIST_DIR}/..")
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags is missing: bash scripts/install-packages.sh dpkg-dev")
endif()
set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
foreach(flags CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND "${DPKG_BUILDFLAGS}" --get ${flags} WORKING_DIRECTORY "${top}"
    OUTPUT_VARIABLE ${flags} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# CMake has no variable for the preprocessor's flags: they go with the compiler's.
set(CMAKE_CXX_FLAGS "${CPPFLAGS} ${CXXFLAGS}" CACHE STRING "dpkg-buildflags' CPPFLAGS and CXXFLAGS")
set(CMAKE_EXE_LINKER_FLAGS "${LDFLAGS}" CACHE STRING "dpkg-buildflags' LDFLAGS")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(ORCHARD_TESTS OFF CACHE BOOL "")
set(ORCHARD_HARDENED ON CACHE BOOL "built with Debian's hardening flags (the package's test checks them)")
