// orchard and orchard-lower: the program on the desktop host, with the pictures it reads. The
// build names which (ORCHARD_PROGRAM) and gives it its key table (ORCHARD_KEYTABLE).
#include "flow/orchard.hpp"
#include "hosts/desktop/desktop_host.hpp"
#include "picture/photo.hpp"

#ifndef ORCHARD_PROGRAM
#define ORCHARD_PROGRAM "orchard"
#endif

int main(int argc, char** argv) {
    return desktop::run(
        argc, argv,
        {ORCHARD,
         {WALLPAPERSTART, WALLPAPERINSTRUCTIONS, WALLPAPERCREDITS, WALLPAPERGAME, WALLPAPEREND},
         core::program_named(ORCHARD_PROGRAM)});
}
