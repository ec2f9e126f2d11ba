#include "machine/capture/capture.hpp"

#include <algorithm>
#include <cmath>

namespace capture {

Frame frame_of(const pc::Machine& pc) {
    return {pc.video, pc.colours};
}

namespace {

// Where an output pixel samples the screen along one axis: the screen pixel, the next one and
// how much of the next to blend in. Within a block only the block's own pixel is seen.
struct Sample {
    int first, second;
    double blend;
};

std::vector<Sample> samples(int screen_size, int output_size) {
    std::vector<Sample> out(static_cast<std::size_t>(output_size));
    const double scale = double(output_size) / screen_size;
    for (int o = 0; o < output_size; ++o) {
        const double u = (o + 0.5) / scale - 0.5; // the output pixel's centre, in screen pixels
        const int base = int(std::floor(u));
        const double fraction = u - base;
        const double blend = std::clamp((fraction - 0.5) * scale + 0.5, 0.0, 1.0);
        out[std::size_t(o)] = {std::clamp(base, 0, screen_size - 1),
                               std::clamp(base + 1, 0, screen_size - 1), blend};
    }
    return out;
}

} // namespace

Image scaled(const Frame& frame, int width, int height) {
    Image image{width, height, std::vector<BYTE>(std::size_t(width) * std::size_t(height) * 3)};
    const auto across = samples(pc::SCREEN_WIDTH, width);
    const auto down = samples(pc::SCREEN_HEIGHT, height);
    const auto component = [&](int x, int y, int c) {
        const pc::Colour& colour =
            frame.colours[frame.pixels[std::size_t(y * pc::SCREEN_WIDTH + x)]];
        return double(eight_bits(c == 0 ? colour.red : c == 1 ? colour.green : colour.blue));
    };
    BYTE* out = image.rgb.data();
    for (const Sample& v : down)
        for (const Sample& h : across)
            for (int c = 0; c < 3; ++c) {
                const double top = component(h.first, v.first, c) * (1 - h.blend) +
                                   component(h.second, v.first, c) * h.blend;
                const double bottom = component(h.first, v.second, c) * (1 - h.blend) +
                                      component(h.second, v.second, c) * h.blend;
                *out++ = BYTE(std::lround(top * (1 - v.blend) + bottom * v.blend));
            }
    return image;
}

} // namespace capture
