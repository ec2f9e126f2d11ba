#include "capture/nearest.hpp"

namespace capture {

std::vector<BYTE> screen_indices(const Frame& frame, int width, int height) {
    std::vector<BYTE> indices;
    screen_indices(frame, width, height, indices);
    return indices;
}

void screen_indices(const Frame& frame, int width, int height, std::vector<BYTE>& indices) {
    indices.resize(std::size_t(width) * std::size_t(height));
    // The screen column each pixel of a row shows.
    std::vector<int> screen_columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        screen_columns[std::size_t(x)] = screen_pixel(x, width, pc::SCREEN_WIDTH);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = &frame.pixels[std::size_t(screen_pixel(y, height, pc::SCREEN_HEIGHT) *
                                                    pc::SCREEN_WIDTH)];
        BYTE* out = &indices[std::size_t(y) * std::size_t(width)];
        for (int x = 0; x < width; ++x) out[x] = row[screen_columns[std::size_t(x)]];
    }
}

Image screen_image(const Frame& frame, int width, int height) {
    const std::vector<BYTE> indices = screen_indices(frame, width, height);
    Image image{width, height, std::vector<BYTE>(indices.size() * 3)};
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const pc::Colour& c = frame.colours[indices[i]];
        image.rgb[i * 3] = eight_bits(c.red);
        image.rgb[i * 3 + 1] = eight_bits(c.green);
        image.rgb[i * 3 + 2] = eight_bits(c.blue);
    }
    return image;
}

} // namespace capture
