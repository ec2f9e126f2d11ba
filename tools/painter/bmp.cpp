#include "tools/painter/bmp.hpp"

#include <fstream>

namespace painter {
namespace {

void put16(std::vector<BYTE>& out, std::uint16_t v) {
    out.push_back(BYTE(v & 0xFF));
    out.push_back(BYTE(v >> 8));
}
void put32(std::vector<BYTE>& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}

} // namespace

std::vector<BYTE> bmp_bytes(const Canvas& canvas) {
    constexpr std::uint32_t PIXEL_OFFSET = 14 + 40 + 256 * 4;
    std::vector<BYTE> out;
    out.reserve(BMP_FILE_SIZE);
    out.push_back('B');
    out.push_back('M');
    put32(out, std::uint32_t(BMP_FILE_SIZE));
    put32(out, 0); // reserved
    put32(out, PIXEL_OFFSET);
    put32(out, 40); // information header size
    put32(out, Canvas::W);
    put32(out, Canvas::H); // positive: rows are stored bottom-up
    put16(out, 1);         // planes
    put16(out, 8);         // bits per pixel
    put32(out, 0);         // no compression
    put32(out, Canvas::W * Canvas::H);
    put32(out, 2835); // 72 dots per inch, in dots per metre
    put32(out, 2835);
    put32(out, 256); // colours used
    put32(out, 0);   // all of them important
    for (const Rgb& colour : canvas.colours)
        out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
    for (int y = Canvas::H - 1; y >= 0; --y)
        for (int x = 0; x < Canvas::W; ++x) out.push_back(canvas.get(x, y));
    return out;
}

bool write_bmp(const std::string& path, const Canvas& canvas) {
    const std::vector<BYTE> bytes = bmp_bytes(canvas);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace painter
