/*
 * Turns a captured screen into true colour at any output size. samples works out, for one axis,
 * which two screen pixels each output pixel sees and in what proportion; scale_rgb32 applies that
 * across and then down, and scaled repacks the words as bytes. output_rows_showing reads the same
 * samples, so its row range agrees with what scale_rgb32 draws.
 */
#include "machine/capture/capture.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace capture {

Frame frame_of(const pc::Machine& pc) {
    return {pc.video, pc.colours};
}

namespace {

constexpr int ONE = 256; // blend weights in 256ths

// Where an output pixel samples the screen along one axis: the screen pixel, the next one and
// how much of the next to blend in. Within a block only the block's own pixel is seen.
struct Sample {
    int first, second;
    int blend; // 0 to ONE
};

std::vector<Sample> samples(int screen_size, int output_size) {
    std::vector<Sample> out(static_cast<std::size_t>(output_size));
    const double scale = double(output_size) / screen_size;
    for (int o = 0; o < output_size; ++o) {
        // From 200 to 300 rows the scale is 1.5. Output row 1 has u = 0.5, so base 0 and blend
        // 0.5: half of rows 0 and 1. Row 2 has u = 1.17, base 1 and blend 0: row 1 alone. At whole
        // scales blend is always 0 or 1.
        const double u = (o + 0.5) / scale - 0.5; // the output pixel's centre, in screen pixels
        const int base = int(std::floor(u));
        const double fraction = u - base;
        const double blend = std::clamp((fraction - 0.5) * scale + 0.5, 0.0, 1.0);
        // At the edges base can be -1 or base + 1 can equal screen_size; clamping makes both
        // samples the edge pixel.
        out[std::size_t(o)] = {std::clamp(base, 0, screen_size - 1),
                               std::clamp(base + 1, 0, screen_size - 1),
                               int(std::lround(blend * ONE))};
    }
    return out;
}

// Blends two 0x00RRGGBB words, red and blue together in one multiply, green in another.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int blend) {
    if (blend == 0) return a;
    if (blend == ONE) return b;
    const auto wb = std::uint32_t(blend), wa = std::uint32_t(ONE - blend);
    // The weights add up to 256, so a channel reaches at most 255 * 256 + 128 = 65408 and cannot
    // carry into its neighbour. The added constant is half a unit per channel, for rounding: 0 and
    // 255 at blend 128 give 128.
    const std::uint32_t red_blue = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + 0x800080) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * wa + (b & 0x00FF00) * wb + 0x008000) >> 8;
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

} // namespace

void scale_rgb32(const Frame& frame, int width, int height, std::uint32_t* out, int pitch,
                 int first_row, int end_row) {
    if (end_row < 0) end_row = height;
    // An empty range must leave here, because down[end_row - 1] is read below.
    if (first_row >= end_row) return;
    // Colours are looked up before blending, since an average of two colour indexes means nothing.
    std::array<std::uint32_t, 256> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const pc::Colour& c = frame.colours[i];
        rgb[i] = std::uint32_t(eight_bits(c.red)) << 16 | std::uint32_t(eight_bits(c.green)) << 8 |
                 eight_bits(c.blue);
    }
    const auto across = samples(pc::SCREEN_WIDTH, width);
    const auto down = samples(pc::SCREEN_HEIGHT, height);
    // Each screen row scaled across once; the output rows are those rows or a blend of two.
    std::vector<std::uint32_t> rows(std::size_t(pc::SCREEN_HEIGHT) * std::size_t(width));
    // Samples never step backwards, so these two bound every screen row the output range reads;
    // the other entries of rows stay unfilled and unread.
    const int top = down[std::size_t(first_row)].first,
              bottom = down[std::size_t(end_row - 1)].second;
    for (int y = top; y <= bottom; ++y) {
        const BYTE* line = &frame.pixels[std::size_t(y * pc::SCREEN_WIDTH)];
        std::uint32_t* row = &rows[std::size_t(y) * std::size_t(width)];
        for (int x = 0; x < width; ++x) {
            const Sample& h = across[std::size_t(x)];
            row[x] = mix(rgb[line[h.first]], rgb[line[h.second]], h.blend);
        }
    }
    for (int y = first_row; y < end_row; ++y) {
        const Sample& v = down[std::size_t(y)];
        const std::uint32_t* upper = &rows[std::size_t(v.first) * std::size_t(width)];
        const std::uint32_t* lower = &rows[std::size_t(v.second) * std::size_t(width)];
        // Rows count from output row 0 even for a partial range, so out must not point at
        // first_row.
        std::uint32_t* target = out + std::size_t(y) * std::size_t(pitch);
        if (v.blend == 0 || v.blend == ONE) {
            std::copy_n(v.blend == 0 ? upper : lower, width, target);
            continue;
        }
        for (int x = 0; x < width; ++x) target[x] = mix(upper[x], lower[x], v.blend);
    }
}

std::pair<int, int> output_rows_showing(int first_row, int end_row, int height) {
    const auto down = samples(pc::SCREEN_HEIGHT, height);
    const auto shows = [&](const Sample& v) {
        const auto inside = [&](int row) { return row >= first_row && row < end_row; };
        // A sample with no weight does not count. From 200 to 300 rows, screen row 1 alone gives
        // {1, 3}: output row 1 blends it in, row 2 shows it whole.
        return (v.blend < ONE && inside(v.first)) || (v.blend > 0 && inside(v.second));
    };
    int first = 0;
    while (first < height && !shows(down[std::size_t(first)])) ++first;
    // The rows showing a range are consecutive, so the first miss ends it. When none shows it,
    // both ends equal height, which scale_rgb32 treats as empty.
    int end = first;
    while (end < height && shows(down[std::size_t(end)])) ++end;
    return {first, end};
}

Image scaled(const Frame& frame, int width, int height) {
    std::vector<std::uint32_t> words(std::size_t(width) * std::size_t(height));
    scale_rgb32(frame, width, height, words.data(), width);
    Image image{width, height, std::vector<BYTE>(words.size() * 3)};
    for (std::size_t i = 0; i < words.size(); ++i) {
        image.rgb[i * 3] = BYTE(words[i] >> 16);
        image.rgb[i * 3 + 1] = BYTE(words[i] >> 8);
        image.rgb[i * 3 + 2] = BYTE(words[i]);
    }
    return image;
}

} // namespace capture
