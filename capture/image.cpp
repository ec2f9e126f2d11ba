#include "capture/nearest.hpp"

namespace capture {

std::vector<BYTE> screen_indices(const Frame& frame, int width, int height) {
    std::vector<BYTE> indices(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const BYTE* row = &frame.pixels[std::size_t(screen_pixel(y, height, pc::SCREEN_HEIGHT) *
                                                    pc::SCREEN_WIDTH)];
        for (int x = 0; x < width; ++x)
            indices[std::size_t(y * width + x)] = row[screen_pixel(x, width, pc::SCREEN_WIDTH)];
    }
    return indices;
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
