// Writes Orchard's icon as a favicon for the web page: FILE (an .ico of 16, 32 and 48 pixels,
// each a 32-bit bitmap, as every browser reads it).
//   make_favicon FILE
#include "icon/icon.hpp"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, unsigned value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One image of the icon: a bitmap header, the pixels bottom row first as blue, green, red,
// alpha, and an all-clear mask (the alpha says what shows).
std::vector<std::uint8_t> bitmap(int size) {
    const std::vector<std::uint8_t> rgba = icon::icon_rgba(size);
    std::vector<std::uint8_t> out;
    put32(out, 40);
    put32(out, unsigned(size));
    put32(out, unsigned(size * 2)); // the pixels and the mask
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = &rgba[std::size_t((y * size + x) * 4)];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    const int mask_row = ((size + 31) / 32) * 4;
    out.insert(out.end(), std::size_t(mask_row * size), 0);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_favicon FILE\n");
        return 2;
    }
    const int sizes[] = {16, 32, 48};
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) images.push_back(bitmap(size));
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1); // an icon
    put16(out, unsigned(std::size(sizes)));
    unsigned offset = 6 + 16 * unsigned(std::size(sizes));
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(std::uint8_t(sizes[i]));
        out.push_back(std::uint8_t(sizes[i]));
        out.insert(out.end(), {0, 0}); // no palette
        put16(out, 1);
        put16(out, 32);
        put32(out, unsigned(images[i].size()));
        put32(out, offset);
        offset += unsigned(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "make_favicon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
