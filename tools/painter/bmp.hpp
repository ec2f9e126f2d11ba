#pragma once
// Writes a canvas as the pictures' file layout: a 14-byte file header and a 40-byte
// information header, 256 colour entries (blue, green, red, 0), then 200 rows of 320 bytes,
// bottom row first, with no padding: 65078 bytes, a valid BMP for any viewer.
#include "tools/painter/canvas.hpp"

#include <string>
#include <vector>

namespace painter {

inline constexpr std::size_t BMP_FILE_SIZE = 65078;

std::vector<BYTE> bmp_bytes(const Canvas& canvas);
bool write_bmp(const std::string& path, const Canvas& canvas);

} // namespace painter
