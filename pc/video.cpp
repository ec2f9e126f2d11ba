// Mode 13h: 320 x 200 pixels, one byte each, through a 256-entry colour table.
#include "pc/pc.hpp"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// The colour table loaded by the mode set: sixteen standard colours, a grey ramp, a 6 x 6 x 6
// colour cube and eight blacks.
ColourTable default_colour_table() {
    ColourTable table{};
    constexpr BYTE L = 21, M = 42, H = 63;
    const Colour standard[16] = {{0, 0, 0}, {0, 0, M}, {0, M, 0}, {0, M, M}, {M, 0, 0}, {M, 0, M},
                                 {M, L, 0}, {M, M, M}, {L, L, L}, {L, L, H}, {L, H, L}, {L, H, H},
                                 {H, L, L}, {H, L, H}, {H, H, L}, {H, H, H}};
    std::copy(std::begin(standard), std::end(standard), table.begin());
    for (int i = 0; i < 16; ++i) {
        const auto grey = BYTE(i * 63 / 15);
        table[16 + i] = {grey, grey, grey};
    }
    for (int i = 0; i < 216; ++i) {
        const auto level = [](int step) { return BYTE(step * 63 / 5); };
        table[32 + i] = {level(i / 36), level(i / 6 % 6), level(i % 6)};
    }
    return table;
}

} // namespace
} // namespace pc

namespace machine {

void bios_set_video_mode(BYTE mode) {
    if (mode != VIDEO_MODE_320X200X256) return; // the only mode this PC offers
    pc::Hardware& pc = pc::the_pc();
    pc.video.fill(0);
    pc.colours = pc::default_colour_table();
    pc.cursor = {0, 0};
    pc.screen_changed = true;
}

void bios_write_pixel(BYTE colour, WORD column, WORD row, BYTE page) {
    if (page != 0 || column >= pc::SCREEN_WIDTH || row >= pc::SCREEN_HEIGHT) return;
    pc::Hardware& pc = pc::the_pc();
    pc.video[std::size_t(row) * pc::SCREEN_WIDTH + column] = colour;
    pc.screen_changed = true;
}

// Kept apart from its callers: specialised for their 320-byte rows, the copy would become a
// "rep movs", several times slower than the library's copy.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void video_memory_write(WORD offset, const BYTE* bytes, WORD count) {
    // The segment is 64 KiB; what lies past the screen's 64000 bytes is not shown.
    pc::Hardware& pc = pc::the_pc();
    const int shown = std::clamp(pc::SCREEN_BYTES - int(offset), 0, int(count));
    std::memcpy(pc.video.data() + offset, bytes, std::size_t(shown));
    pc.screen_changed = true;
}

} // namespace machine
