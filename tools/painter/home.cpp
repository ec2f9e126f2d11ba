// The home screen: the title, an orchard on a summer day and the four choices.
#include "tools/painter/pictures.hpp"
#include "tools/painter/scenes.hpp"

namespace painter {

Canvas draw_home() {
    Canvas c;
    const Palette p = load_palette(c);
    Random random(7);
    draw_sky(c, p, 150);
    draw_sun(c, p, 292, 70, 12, p.sky.at(0.8));
    draw_clouds(c, p, random, 2, 76, 90); // clear of the subtitle above
    draw_hills(c, {BYTE(p.hills.first + 3), 13}, 124, 8, 1.3);
    for (int x = 14; x < Canvas::W; x += 34) draw_tree(c, p, random, x, 138, 9, true);
    draw_hills(c, p.hills, 140, 5, 4.0);
    draw_grass(c, p, random, 150, true);
    draw_tree(c, p, random, 34, 196, 26, true);
    draw_tree(c, p, random, 290, 196, 24, true);
    draw_basket(c, p, 236, 176, 34, 16, true);

    c.title(48, 10, "ORCHARD", 4, p.title_red, BLACK);
    centred_text(c, 46, "catch the falling apples", 1, CREAM, BLACK);

    draw_board(c, p, 88, 100, 144, 84);
    key_line(c, 102, 108, 'p', "play", CREAM);
    key_line(c, 102, 126, 'i', "instructions", CREAM);
    key_line(c, 102, 144, 'c', "credits", CREAM);
    key_line(c, 102, 162, 'e', "exit", CREAM);
    return c;
}

} // namespace painter
