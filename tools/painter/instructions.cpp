// How to play: four short rules with a small drawing each, and the key back home.
#include "tools/painter/pictures.hpp"
#include "tools/painter/scenes.hpp"

namespace painter {
namespace {

// x and y place the body; the arrows reach from x - 6 to x + 22 and the cable up to y - 3.
void mouse_icon(Canvas& c, int x, int y) {
    c.ellipse(x + 8, y + 11, 7, 10, LIGHT_GREY);
    c.line(x + 8, y + 1, x + 8, y + 9, GREY);
    c.line(x + 1, y + 9, x + 15, y + 9, GREY);
    c.line(x + 8, y + 1, x + 8, y - 3, INK);
    c.line(x - 6, y + 12, x - 2, y + 9, INK); // arrows: left and right
    c.line(x - 6, y + 12, x - 2, y + 15, INK);
    c.line(x + 22, y + 12, x + 18, y + 9, INK);
    c.line(x + 22, y + 12, x + 18, y + 15, INK);
}

} // namespace

Canvas draw_instructions() {
    Canvas c;
    const Palette p = load_palette(c);
    Random random(11);
    // The page goes first, since its sky, grass and parchment would paint over anything already
    // there.
    draw_page(c, p, random, "HOW TO PLAY");
    mouse_icon(c, 34, 40);
    c.text(70, 42, "Move the mouse to steer", 1, INK);
    c.text(70, 52, "the bucket left and right.", 1, INK);

    c.ball(41, 76, 5, p.apple);
    draw_basket(c, p, 30, 84, 22, 8, false);
    c.text(70, 76, "Catch every apple that", 1, INK);
    c.text(70, 86, "drops from the tree.", 1, INK);

    // The flat apple is centred on row 118 with a half-height of 3, so it rests on the strip that
    // starts at row 121.
    c.ellipse(41, 118, 7, 3, p.apple.at(0.4));
    c.fill(28, 121, 28, 2, p.leaves.at(0.5));
    c.text(70, 110, "One apple missed, and", 1, INK);
    c.text(70, 120, "the game is over.", 1, INK);

    // Four 8-pixel cells make 32 pixels, which leaves 2 free on either side of the text in the
    // 36-pixel box.
    c.fill(24, 140, 36, 14, BLACK);
    c.text(26, 143, "9999", 1, WHITE);
    c.text(70, 142, "Each catch counts one;", 1, INK);
    c.text(70, 152, "the count goes to 9999.", 1, INK);

    key_line(c, 126, 180, 'b', "back", WHITE);
    return c;
}

} // namespace painter
