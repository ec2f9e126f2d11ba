// orchard and orchard-lower: the program on the desktop host, with the pictures it reads. The
// build names which (ORCHARD_PROGRAM); orchard-lower's window says it takes lowercase letters.
#include "flow/orchard.hpp"
#include "hosts/desktop/desktop_host.hpp"
#include "picture/photo.hpp"

#include <string_view>

#ifndef ORCHARD_PROGRAM
#define ORCHARD_PROGRAM "orchard"
#endif

int main(int argc, char** argv) {
    constexpr std::string_view name = ORCHARD_PROGRAM;
    return desktop::run(
        argc, argv,
        {ORCHARD,
         {WALLPAPERSTART, WALLPAPERINSTRUCTIONS, WALLPAPERCREDITS, WALLPAPERGAME, WALLPAPEREND},
         name == "orchard-lower" ? "Orchard (lowercase letters only)" : "Orchard",
         std::string(name)});
}
