/*
 * Scales a screen to any size by nearest pixel, as colour indices or as RGB bytes. Both forms take
 * rows and columns through screen_pixel, so they agree pixel for pixel at the same size. The index
 * form leaves colours to the caller's table, while screen_image builds its picture row by row
 * through screen_image_row.
 */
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
    // Every row uses the same columns, so the division is done once per column: at width 960, x
    // 959 gives 959 * 320 / 960 = 319, the last one.
    for (int x = 0; x < width; ++x)
        screen_columns[std::size_t(x)] = screen_pixel(x, width, pc::SCREEN_WIDTH);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = &frame.pixels[std::size_t(screen_pixel(y, height, pc::SCREEN_HEIGHT) *
                                                    pc::SCREEN_WIDTH)];
        BYTE* out = &indices[std::size_t(y) * std::size_t(width)];
        for (int x = 0; x < width; ++x) out[x] = row[screen_columns[std::size_t(x)]];
    }
}

void screen_image_row(const Frame& frame, int width, int height, int y, BYTE* out, bool alpha) {
    const BYTE* row =
        &frame.pixels[std::size_t(screen_pixel(y, height, pc::SCREEN_HEIGHT) * pc::SCREEN_WIDTH)];
    for (int x = 0; x < width; ++x) {
        const pc::Colour& c = frame.colours[row[screen_pixel(x, width, pc::SCREEN_WIDTH)]];
        *out++ = eight_bits(c.red), *out++ = eight_bits(c.green), *out++ = eight_bits(c.blue);
        if (alpha) *out++ = 0xFF;
    }
}

Image screen_image(const Frame& frame, int width, int height) {
    // Three bytes a pixel match the row writer's default of no alpha.
    Image image{width, height, std::vector<BYTE>(std::size_t(width) * std::size_t(height) * 3)};
    for (int y = 0; y < height; ++y)
        screen_image_row(frame, width, height, y,
                         &image.rgb[std::size_t(y) * std::size_t(width) * 3]);
    return image;
}

} // namespace capture
