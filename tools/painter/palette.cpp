/*
 * Writes the fixed entries and then the ramps into the canvas's colour table, and returns where
 * each ramp lies. Scenes pick their shades through the returned Palette, so a canvas needs this
 * call before its pixels' indices mean anything.
 */
#include "tools/painter/palette.hpp"

namespace painter {

Palette load_palette(Canvas& canvas) {
    auto& c = canvas.colours;
    c[BLACK] = {0, 0, 0};
    c[DARK_GREY] = {28, 28, 32};
    c[GREY] = {64, 64, 72};
    c[3] = {110, 110, 120};
    c[LIGHT_GREY] = {170, 170, 180};
    c[INK] = {58, 34, 18};
    c[GOLD] = {250, 204, 72};
    c[DEEP_GOLD] = {184, 124, 28};
    c[KEY_FACE] = {238, 232, 214};
    c[KEY_EDGE] = {150, 138, 116};
    c[10] = {255, 120, 96};
    c[11] = {222, 40, 44};
    c[12] = {120, 14, 22};
    c[13] = {160, 224, 96};
    c[CREAM] = {255, 244, 220};
    c[WHITE] = {255, 255, 255};
    c[GAME_APPLE] = {232, 24, 36};
    c[GAME_BUCKET] = {226, 168, 84};
    Palette p{};
    p.sky = canvas.ramp(16, 32, {24, 56, 136}, {196, 228, 252});
    p.leaves = canvas.ramp(48, 32, {6, 34, 16}, {122, 198, 70});
    p.bark = canvas.ramp(80, 16, {34, 20, 10}, {150, 102, 62});
    p.apple = canvas.ramp(96, 16, {84, 0, 10}, {255, 160, 140});
    p.sun = canvas.ramp(112, 16, {255, 170, 50}, {255, 252, 214});
    p.dusk = canvas.ramp(128, 16, {34, 18, 66}, {252, 142, 84});
    p.hills = canvas.ramp(144, 16, {36, 84, 78}, {132, 184, 146});
    p.parchment = canvas.ramp(160, 16, {132, 96, 54}, {252, 238, 204});
    // Starting at 182 leaves entry 180 to the apples. This ramp ends at 191 and wicker starts at
    // 200, so 198 stays the bucket's own.
    p.cloud = canvas.ramp(182, 10, {190, 208, 232}, {255, 255, 255});
    p.wicker = canvas.ramp(200, 16, {92, 54, 20}, {240, 196, 120});
    p.night = canvas.ramp(216, 16, {12, 8, 22}, {84, 52, 74});
    // Both title ramps run from light to dark, the other ramps from dark to light.
    p.title_red = canvas.ramp(232, 8, {255, 140, 110}, {150, 10, 20});
    p.title_gold = canvas.ramp(240, 8, {255, 246, 190}, {214, 130, 20});
    return p;
}

} // namespace painter
