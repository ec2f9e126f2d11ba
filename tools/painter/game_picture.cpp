// The game's background: sky, a canopy across the top that the apples drop from, two trunks,
// hills and grass. The bucket (198) and apples (180) are drawn over it by the game.
#include "tools/painter/pictures.hpp"
#include "tools/painter/scenes.hpp"

namespace painter {

Canvas draw_game() {
    Canvas c;
    const Palette p = load_palette(c);
    Random random(1985);
    draw_sky(c, p, 172);
    draw_sun(c, p, 252, 96, 11, p.sky.at(0.75));
    draw_clouds(c, p, random, 3, 74, 120);
    draw_hills(c, {BYTE(p.hills.first + 4), 12}, 150, 9, 0.7);
    draw_hills(c, p.hills, 163, 6, 2.4);
    draw_trunk(c, p.bark, 0, 20, 178, 12);
    draw_trunk(c, p.bark, 306, 20, 178, 14);
    for (int x = -8; x < Canvas::W + 16; x += 15) {
        // Drawn one after the other: a call's arguments are drawn in an order each compiler picks.
        const int r = random.between(16, 22), cy = random.between(4, 16);
        draw_canopy(c, p, random, x, cy, r, false);
    }
    draw_grass(c, p, random, 172, true);
    // The count is written in row 0 in white on black: a dark board sits behind it.
    draw_board(c, p, 0, 0, 78, 10);
    c.fill(0, 0, 74, 8, BLACK);
    return c;
}

} // namespace painter
