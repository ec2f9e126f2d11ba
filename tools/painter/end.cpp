// The end of a game: dusk in the orchard, "GAME OVER" and a frame where the final count is
// written (text row 15, columns 17 to 20: pixels 136 to 167 across, 120 to 127 down).
#include "tools/painter/pictures.hpp"
#include "tools/painter/scenes.hpp"

namespace painter {

Canvas draw_end() {
    Canvas c;
    const Palette p = load_palette(c);
    Random random(99);
    c.vertical_gradient(0, 150, p.dusk);
    draw_sun(c, p, 236, 148, 15, p.dusk.at(1.0));
    draw_hills(c, {BYTE(p.night.first + 4), 10}, 140, 8, 0.4);
    for (int x = 10; x < Canvas::W; x += 44) {
        const int size = random.between(10, 16);
        draw_trunk(c, {p.night.first, 4}, x, 150 - size * 2, 160, 3);
        const double crown = 150 - size * 2.3;
        for (int blob = 0; blob < 5; ++blob)
            c.ellipse(x + 1 + (blob - 2) * size * 0.4, crown - (blob % 2) * size * 0.4, size * 0.62,
                      size * 0.55, p.night.at(0.15));
    }
    c.vertical_gradient(158, 199, {p.night.first, 8});

    c.title(16, 22, "GAME OVER", 4, p.title_gold, BLACK);
    centred_text(c, 100, "apples caught", 1, CREAM, BLACK);
    c.fill(126, 110, 52, 28, DEEP_GOLD);
    c.frame(126, 110, 52, 28, 1, BLACK);
    c.frame(128, 112, 48, 24, 1, GOLD);
    c.fill(131, 115, 42, 18, BLACK); // the count's cells go here

    // A bucket on its side and the apple that got away.
    draw_basket(c, p, 40, 170, 30, 14, false);
    c.ball(86, 181, 5, p.apple);
    key_line(c, 130, 180, 'h', "home", CREAM);
    return c;
}

} // namespace painter
