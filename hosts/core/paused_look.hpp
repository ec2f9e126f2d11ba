#pragma once
// A paused game's picture, the same in a window and on the page: dimmed, still seen, plainly
// not playing. Each 6-bit part of each colour shows at two fifths of its level, rounded down;
// the page is handed the levels this gives rather than dimming by a rule of its own.
#include "pc/pc.hpp"

namespace core {

constexpr BYTE paused_level(BYTE six_bits) {
    return BYTE(six_bits * 2 / 5);
}

constexpr pc::ColourTable paused_colours(const pc::ColourTable& colours) {
    pc::ColourTable dimmed{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        dimmed[i] = {paused_level(colours[i].red), paused_level(colours[i].green),
                     paused_level(colours[i].blue)};
    return dimmed;
}

} // namespace core
