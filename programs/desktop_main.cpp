// orchard and orchard-lower: the program on the desktop host, with the pictures it reads.
#include "flow/orchard.hpp"
#include "hosts/desktop/desktop_host.hpp"
#include "picture/photo.hpp"

int main(int argc, char** argv) {
    return desktop::run(
        argc, argv,
        {ORCHARD,
         {WALLPAPERSTART, WALLPAPERINSTRUCTIONS, WALLPAPERCREDITS, WALLPAPERGAME, WALLPAPEREND}});
}
