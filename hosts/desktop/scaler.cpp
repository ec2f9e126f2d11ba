#include "hosts/desktop/scaler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

namespace desktop {

namespace {

constexpr int ONE = 256; // blend weights in 256ths
using Sample = Scaler::Sample;
using capture::eight_bits;

// Within a block only the block's own pixel is seen; across a block's edge the two blend over
// one output pixel.
std::vector<Sample> samples(int screen_size, int output_size) {
    std::vector<Sample> out(static_cast<std::size_t>(output_size));
    const double scale = double(output_size) / screen_size;
    for (int o = 0; o < output_size; ++o) {
        const double u = (o + 0.5) / scale - 0.5; // the output pixel's centre, in screen pixels
        const int base = int(std::floor(u));
        const double fraction = u - base;
        const double blend = std::clamp((fraction - 0.5) * scale + 0.5, 0.0, 1.0);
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
    const std::uint32_t red_blue = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + 0x800080) >> 8;
    const std::uint32_t green = ((a & 0x00FF00) * wa + (b & 0x00FF00) * wb + 0x008000) >> 8;
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

} // namespace

Scaler::Scaler(int width, int height)
    : width_(width), height_(height), across_(samples(pc::SCREEN_WIDTH, width)),
      down_(samples(pc::SCREEN_HEIGHT, height)) {}

void Scaler::scale(const capture::Frame& frame, std::uint32_t* out, int pitch, int first_row,
                   int end_row, int first_column, int end_column) const {
    if (end_row < 0) end_row = height_;
    if (end_column < 0) end_column = width_;
    if (first_row >= end_row || first_column >= end_column) return;
    std::array<std::uint32_t, 256> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const pc::Colour& c = frame.colours[i];
        rgb[i] = std::uint32_t(eight_bits(c.red)) << 16 | std::uint32_t(eight_bits(c.green)) << 8 |
                 eight_bits(c.blue);
    }
    // Each screen row these output rows look at is scaled across once; the output rows are
    // those rows or a blend of two.
    const int top = down_[std::size_t(first_row)].first;
    const int bottom = down_[std::size_t(end_row - 1)].second;
    const auto x0 = std::size_t(first_column), w = std::size_t(end_column - first_column);
    const std::unique_ptr<std::uint32_t[]> rows(
        new std::uint32_t[std::size_t(bottom - top + 1) * w]);
    for (int y = top; y <= bottom; ++y) {
        const BYTE* line = &frame.pixels[std::size_t(y * pc::SCREEN_WIDTH)];
        std::uint32_t* row = &rows[std::size_t(y - top) * w];
        for (std::size_t x = 0; x < w; ++x) {
            const Sample& h = across_[x0 + x];
            row[x] = mix(rgb[line[h.first]], rgb[line[h.second]], h.blend);
        }
    }
    for (int y = first_row; y < end_row; ++y) {
        const Sample& v = down_[std::size_t(y)];
        const std::uint32_t* upper = &rows[std::size_t(v.first - top) * w];
        const std::uint32_t* lower = &rows[std::size_t(v.second - top) * w];
        std::uint32_t* target = out + std::size_t(y) * std::size_t(pitch) + x0;
        if (v.blend == 0 || v.blend == ONE) {
            std::copy_n(v.blend == 0 ? upper : lower, w, target);
            continue;
        }
        for (std::size_t x = 0; x < w; ++x) target[x] = mix(upper[x], lower[x], v.blend);
    }
}

void Scaler::scale_shared(const capture::Frame& frame, std::uint32_t* out, int pitch, int first_row,
                          int end_row, int first_column, int end_column) const {
    if (end_row < 0) end_row = height_;
    if (end_column < 0) end_column = width_;
    const long rows = std::max(0, end_row - first_row);
    const long area = rows * std::max(0, end_column - first_column);
    // A band's own thread pays from about a fifth of a 960x720 window. Past four bands the
    // system's filling of the pages is what bounds it, and more threads only slow it down. What
    // a frame of play changes is drawn on this thread alone.
    constexpr long SMALLEST_BAND = 128 * 1024;
    if (area < 2 * SMALLEST_BAND)
        return scale(frame, out, pitch, first_row, end_row, first_column, end_column);
    const long cores = std::max(1L, long(std::thread::hardware_concurrency()));
    const int bands = int(std::clamp(area / SMALLEST_BAND, 1L, std::min(cores, 4L)));
    const auto band_row = [=](int band) { return first_row + int(rows * band / bands); };
    const auto scale_band = [=, this, &frame](int band) {
        scale(frame, out, pitch, band_row(band), band_row(band + 1), first_column, end_column);
    };
    std::vector<std::jthread> others; // each joined as it goes, the bands all drawn
    for (int band = 1; band < bands; ++band) {
        try {
            others.emplace_back(scale_band, band);
        } catch (const std::system_error&) { // no thread to be had: drawn here
            scale_band(band);
        }
    }
    scale_band(0);
}

namespace {
// The output pixels, first and end, whose samples look at any of screen pixels first to end - 1.
std::pair<int, int> showing(const std::vector<Scaler::Sample>& samples, int first, int end) {
    const auto shows = [&](const Scaler::Sample& s) {
        const auto inside = [&](int at) { return at >= first && at < end; };
        return (s.blend < ONE && inside(s.first)) || (s.blend > 0 && inside(s.second));
    };
    const int size = int(samples.size());
    int from = 0;
    while (from < size && !shows(samples[std::size_t(from)])) ++from;
    int to = from;
    while (to < size && shows(samples[std::size_t(to)])) ++to;
    return {from, to};
}
} // namespace

std::pair<int, int> Scaler::columns_showing(int first_column, int end_column) const {
    return showing(across_, first_column, end_column);
}

std::pair<int, int> Scaler::rows_showing(int first_row, int end_row) const {
    return showing(down_, first_row, end_row);
}

} // namespace desktop
