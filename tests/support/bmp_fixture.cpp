/*
 * Writes picture files byte by byte and tells from video memory which of them is on the screen.
 * The five pictures differ only in the one index that fills each, so picture_index and the cases
 * in picture_shown have to agree. ScratchDirectory switches the whole process to its folder, so a
 * bare file name resolves inside it until the object ends.
 */
#include "support/bmp_fixture.hpp"
#include "support/system.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fixture {

std::vector<BYTE> picture_bytes(const std::array<Rgb, 256>& colours,
                                const std::function<BYTE(int x, int y)>& pixel) {
    // Apart from the two letters the header stays zero, sizes and offsets included, so these files
    // suit only a reader that takes the layout as fixed.
    std::vector<BYTE> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    for (const Rgb& colour : colours) {
        bytes.insert(bytes.end(), {colour.blue, colour.green, colour.red, 0});
    }
    // The callback's y counts from the top of the screen: its row 199 is written first, right
    // after the 54 + 1024 bytes before it.
    for (int y = pc::SCREEN_HEIGHT - 1; y >= 0; --y)
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) bytes.push_back(pixel(x, y));
    return bytes;
}

std::vector<BYTE> marked_picture(Rgb row0, Rgb rest) {
    std::array<Rgb, 256> colours{};
    colours[1] = row0;
    colours[2] = rest;
    colours[15] = {255, 255, 255};
    return picture_bytes(colours, [](int, int y) { return BYTE(y == 0 ? 1 : 2); });
}

const char* const PICTURE_NAMES[] = {"start.bmp", "Instru.bmp", "Credits.bmp", "wallgm.bmp",
                                     "TheEnd.bmp"};

BYTE picture_index(const std::string& name) {
    // The index is 10 plus the name's position: "wallgm.bmp" at position 3 gives 13.
    for (BYTE i = 0; i < 5; ++i)
        if (name == PICTURE_NAMES[i]) return BYTE(10 + i);
    throw std::invalid_argument(name);
}

std::string picture_shown(const pc::Hardware& pc) {
    const auto at = [&](int x, int y) { return pc.video[std::size_t(y * pc::SCREEN_WIDTH + x)]; };
    const BYTE a = at(160, 100), b = at(20, 150), c = at(300, 60);
    // Two points out of three decide. With a = 15 under an apple and b = c = 13, a matches
    // neither, so b is taken and the answer is "game".
    switch (a == b || a == c ? a : b) {
    case 0:
        return "blank";
    case 10:
        return "home";
    case 11:
        return "instructions";
    case 12:
        return "credits";
    case 13:
        return "game";
    case 14:
        return "end";
    default:
        return "other";
    }
}

ScratchDirectory::ScratchDirectory(const std::filesystem::path& parent)
    : previous_(std::filesystem::current_path()) {
    path_ = make_scratch_folder("orchard-test-", parent);
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    // The process leaves the folder before it is removed. The owner's rights come back next, since
    // a test may have taken them away and removal needs them.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::vector<BYTE>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void ScratchDirectory::write_all_pictures() const {
    std::array<Rgb, 256> colours{};
    for (int i = 0; i < 256; ++i) colours[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2)};
    // Black and white replace the computed entries at 0 and 15, the two colours the screen's text
    // is read back in.
    colours[0] = {0, 0, 0};
    colours[15] = {255, 255, 255};
    for (const char* name : PICTURE_NAMES) {
        const BYTE index = picture_index(name);
        write(name, picture_bytes(colours, [index](int, int) { return index; }));
    }
}

} // namespace fixture
