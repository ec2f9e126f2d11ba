#pragma once
// The PC's 8 x 8 text font: one byte per pixel row, top row first, the high bit leftmost.
#include "machine/words.hpp"

#include <array>

namespace pc {

using Glyph = std::array<BYTE, 8>;

// The glyph of a character; characters without a drawing (controls, 127 and above) are blank.
const Glyph& glyph(BYTE character);

} // namespace pc
