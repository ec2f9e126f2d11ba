#pragma once
// The pieces the pictures' scenes are made of.
#include "tools/painter/palette.hpp"

namespace painter {

void draw_sky(Canvas& c, const Palette& p, int horizon);
// The sun in a ring of the lightest colour of the sky around it.
void draw_sun(Canvas& c, const Palette& p, double cx, double cy, double r, BYTE glow);
void draw_clouds(Canvas& c, const Palette& p, Random& random, int count, int top, int bottom);
// Rolling hills whose crest lies around base_y, filled down to the bottom of the screen.
void draw_hills(Canvas& c, Ramp shades, int base_y, double amplitude, double phase);
void draw_trunk(Canvas& c, Ramp bark, int left, int top, int bottom, int width);
// A round canopy of leaf clusters, optionally hung with apples.
void draw_canopy(Canvas& c, const Palette& p, Random& random, double cx, double cy, double r,
                 bool with_apples);
void draw_tree(Canvas& c, const Palette& p, Random& random, int cx, int ground, int size,
               bool with_apples);
void draw_grass(Canvas& c, const Palette& p, Random& random, int top, bool flowers);
void draw_board(Canvas& c, const Palette& p, int x, int y, int width, int height);
void draw_parchment(Canvas& c, const Palette& p, int x, int y, int width, int height);
void draw_basket(Canvas& c, const Palette& p, int x, int y, int width, int height,
                 bool with_apples);
// A page of text in the orchard: sky and grass, two crowns of trees in the top corners, the
// title centred above a sheet of parchment (18, 32 to 302, 172).
void draw_page(Canvas& c, const Palette& p, Random& random, std::string_view title);
// Text centred on the screen's width, with a dark shadow.
void centred_text(Canvas& c, int y, std::string_view text, int scale, BYTE index, BYTE shadow);
// A key cap and what it does, as one menu line.
void key_line(Canvas& c, int x, int y, char key, std::string_view label, BYTE index);

} // namespace painter
