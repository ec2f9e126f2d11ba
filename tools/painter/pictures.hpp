#pragma once
// The five pictures the program reads, drawn from code.
#include "tools/painter/canvas.hpp"

namespace painter {

Canvas draw_home();         // start.bmp
Canvas draw_instructions(); // Instru.bmp
Canvas draw_credits();      // Credits.bmp
Canvas draw_game();         // wallgm.bmp
Canvas draw_end();          // TheEnd.bmp

struct PictureFile {
    const char* name;
    Canvas (*draw)();
};
inline constexpr PictureFile PICTURE_FILES[] = {{"start.bmp", draw_home},
                                                {"Instru.bmp", draw_instructions},
                                                {"Credits.bmp", draw_credits},
                                                {"wallgm.bmp", draw_game},
                                                {"TheEnd.bmp", draw_end}};

} // namespace painter
