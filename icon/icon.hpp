#pragma once
// Orchard's icon: an apple drawn in the game's big pixels, 16 of them across, at any multiple
// of 16 pixels. The window shows it, and the build writes it for the desktop's menus.
#include <cstdint>
#include <vector>

namespace icon {

inline constexpr int ICON_PIXELS = 16;
// size x size pixels, 4 bytes each (red, green, blue, alpha), top row first; size a multiple
// of 16.
std::vector<std::uint8_t> icon_rgba(int size);

} // namespace icon
