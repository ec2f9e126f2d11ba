#pragma once
// The colour table the five pictures share: fixed entries for text and the console, and ramps
// for the scenes. In the game picture entry 198 is the bucket and 180 the apples.
#include "tools/painter/canvas.hpp"

namespace painter {

inline constexpr BYTE BLACK = 0, DARK_GREY = 1, GREY = 2, LIGHT_GREY = 4, INK = 5, GOLD = 6,
                      DEEP_GOLD = 7, KEY_FACE = 8, KEY_EDGE = 9, CREAM = 14, WHITE = 15;
inline constexpr BYTE GAME_APPLE = 180;
inline constexpr BYTE GAME_BUCKET = 198;

struct Palette {
    Ramp sky, leaves, bark, apple, sun, dusk, hills, parchment, cloud, wicker, night, title_red,
        title_gold;
};

Palette load_palette(Canvas& canvas);

} // namespace painter
