// What the game is and who made it, and the key back home.
#include "tools/painter/pictures.hpp"
#include "tools/painter/scenes.hpp"

namespace painter {

Canvas draw_credits() {
    Canvas c;
    const Palette p = load_palette(c);
    Random random(23);
    draw_page(c, p, random, "CREDITS");
    c.title(104, 42, "ORCHARD", 2, p.title_red, INK);
    const char* const lines[] = {"A little game of catching apples",
                                 "for a PC with VGA, a mouse and",
                                 "its speaker, made anew to run on",
                                 "the desktops of today.",
                                 "",
                                 "Made by the Orchard developers.",
                                 "Pictures, font and sound are all",
                                 "drawn by the game's own code."};
    int y = 66;
    for (const char* line : lines) {
        c.text((Canvas::W - Canvas::text_width(line, 1)) / 2, y, line, 1, INK);
        y += 11;
    }
    c.ball(160, 160, 4, p.apple); // with room above and below, inside the page

    key_line(c, 126, 180, 'b', "back", WHITE);
    return c;
}

} // namespace painter
