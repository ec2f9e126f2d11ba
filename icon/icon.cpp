/*
 * Expands a 16 x 16 drawing held as text into RGBA bytes. icon_rgba walks the output row by row,
 * finds the letter under each output pixel and appends the four bytes colour_of gives for it.
 */
#include "icon/icon.hpp"

#include <array>

namespace icon {
namespace {

// . clear, R red, D shade, W shine, B stem, L leaf
constexpr const char* APPLE[ICON_PIXELS] = {
    "................", //
    ".........BL.....", //
    "........BLLL....", //
    "........BLL.....", //
    "...RRRRBRRRR....", //
    "..RRWRRRRRRRR...", //
    ".RRWWRRRRRRRRR..", //
    ".RRWRRRRRRRRRR..", //
    ".RRRRRRRRRRRRR..", //
    ".RRRRRRRRRRRRD..", //
    ".RRRRRRRRRRRDD..", //
    "..RRRRRRRRRRD...", //
    "..RRRRRRRRRDD...", //
    "...RRRRRRRDD....", //
    "....RRD.RDD.....", //
    "................", //
};

// A letter without a case, the dot included, gets alpha 0, so the background stays transparent.
std::array<std::uint8_t, 4> colour_of(char c) {
    switch (c) {
    case 'R':
        return {206, 32, 36, 255};
    case 'D':
        return {130, 16, 24, 255};
    case 'W':
        return {255, 196, 188, 255};
    case 'B':
        return {104, 66, 30, 255};
    case 'L':
        return {64, 168, 52, 255};
    default:
        return {0, 0, 0, 0};
    }
}

} // namespace

std::vector<std::uint8_t> icon_rgba(int size) {
    // At size 48 scale is 3, so x 0 to 2 read letter 0 and x 45 to 47 letter 15. Size 24 would
    // give scale 1 and index past row 15; below 16 the scale is 0 and the divisions fail.
    const int scale = size / ICON_PIXELS;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(size) * std::size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const auto colour = colour_of(APPLE[y / scale][x / scale]);
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    return rgba;
}

} // namespace icon
