// Each picture name in turn holds something other than a good picture. Where the open fails the
// screen shows "Error"; otherwise the file is read with the fixed layout, whatever it holds. In
// every case the program keeps running and the screens follow each other as with good pictures.
#include "machine/machine.hpp"
#include "picture/photo.hpp"
#include "playfield/objects.hpp"
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "support/system.hpp"
#include "tools/program_data.hpp"

#include <array>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// MISSING, DIRECTORY and FIFO must fail to open, and so must UNREADABLE unless the user may read
// it anyway. The rest open and are read by the fixed layout, even EMPTY, which leaves the buffers
// as they were.
enum class Kind {
    MISSING,
    UNREADABLE,
    DIRECTORY,
    FIFO,
    EMPTY,
    SHORT_HEADER,
    SHORT_PALETTE,
    SHORT_ROWS,
    LONGER,
    OTHER_SHAPE,
    RANDOM_BYTES
};

// kind_name ends up in the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct BadCase {
    const char* picture;
    Kind kind;
    const char* kind_name;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadCase's namespace.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.picture << ", " << c.kind_name;
}

// Pixels run through three neighbouring colours from index on: 40 gives 40, 41 and 42 along the
// diagonals.
std::vector<BYTE> good_picture(BYTE index) {
    std::array<fixture::Rgb, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = {BYTE(i), BYTE(i ^ 0x5A), BYTE(255 - i)};
    colours[15] = {255, 255, 255};
    return fixture::picture_bytes(colours,
                                  [index](int x, int y) { return BYTE(index + (x + y) % 3); });
}

// A 100 x 50 picture of 24 bits a pixel, with its own honest header.
std::vector<BYTE> other_shape() {
    // 15054 bytes, far short of the fixed layout's 65078: past offset 1078 they fill 43 rows of
    // 320 and 216 bytes of the next. A row of 300 bytes is already a multiple of 4, so it needs no
    // padding.
    std::vector<BYTE> bytes(54 + 100 * 50 * 3, 0);
    // Copied bytewise because offsets such as 2 and 10 are not aligned for a 32-bit value.
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, std::uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 100);
    put32(22, 50);
    bytes[26] = 1;
    bytes[28] = 24;
    for (std::size_t i = 54; i < bytes.size(); ++i) bytes[i] = BYTE(i * 7);
    return bytes;
}

// Makes the bad picture; false when this kind of file cannot be made here.
bool make_bad(const fixture::ScratchDirectory& directory, const std::string& name, Kind kind) {
    const std::filesystem::path path = directory.path() / name;
    // The good picture from SetUp has to go first: neither a folder nor a FIFO can be made under a
    // name in use. For MISSING this is the whole job.
    std::filesystem::remove(path);
    std::vector<BYTE> good = good_picture(40);
    switch (kind) {
    case Kind::MISSING:
        return true;
    case Kind::UNREADABLE:
        directory.write(name, good);
        std::filesystem::permissions(path, std::filesystem::perms::none);
        return true;
    case Kind::DIRECTORY:
        return std::filesystem::create_directory(path);
    case Kind::FIFO:
        return fixture::make_fifo(path);
    case Kind::EMPTY:
        good.clear();
        break;
    case Kind::SHORT_HEADER:
        // Ends inside the 54 header bytes, so neither colours nor rows get anything from the file.
        good.resize(30);
        break;
    case Kind::SHORT_PALETTE:
        // 500 of the 1024 colour bytes: 125 entries come from this file, the other 131 stay the
        // earlier picture's.
        good.resize(54 + 500);
        break;
    case Kind::SHORT_ROWS:
        // 50 whole rows and 100 bytes of the 51st. That row keeps the last 220 bytes of the 50th,
        // and the mixed line then repeats up to the top of the screen.
        good.resize(1078 + 50 * 320 + 100);
        break;
    case Kind::LONGER:
        // The layout ends at 54 + 1024 + 64000 = 65078, so the 5000 bytes added must have no
        // effect.
        good.resize(65078 + 5000, 0xEE);
        break;
    case Kind::OTHER_SHAPE:
        good = other_shape();
        break;
    case Kind::RANDOM_BYTES: {
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(12345);
        for (BYTE& b : good) b = BYTE(random());
        break;
    }
    }
    directory.write(name, good);
    return true;
}

bool opens(const std::string& name, Kind kind) {
    if (kind == Kind::MISSING || kind == Kind::DIRECTORY || kind == Kind::FIFO) return false;
    return kind != Kind::UNREADABLE || ::access(name.c_str(), R_OK) == 0; // root reads anyway
}

class BadPicture : public ::testing::TestWithParam<BadCase> {
  protected:
    fixture::ScratchDirectory directory;
    void SetUp() override {
        for (const char* name :
             {"start.bmp", "Instru.bmp", "Credits.bmp", "wallgm.bmp", "TheEnd.bmp"})
            directory.write(name, good_picture(fixture::picture_index(name)));
    }
};

// The fixed layout, read over whatever the buffers held before: 54 header bytes, 1024 colour
// bytes, then 200 rows of 320, bottom row first, each read over the last.
struct Expected {
    std::array<pc::Colour, 256> colours;
    std::array<BYTE, pc::SCREEN_BYTES> screen;
};
// Takes the buffers as they stood just before the bad picture, since a short file leaves part of
// them unchanged.
Expected fixed_layout(const std::vector<BYTE>& file, const BYTE (&palette_before)[PALETTESIZE],
                      const BYTE (&line_before)[LINESIZE]) {
    BYTE palette[PALETTESIZE], line[LINESIZE];
    std::memcpy(palette, palette_before, sizeof palette);
    std::memcpy(line, line_before, sizeof line);
    // Copies what the file still has at offset, and nothing at or past its end, as a short read
    // would.
    const auto read_into = [&](BYTE* buffer, std::size_t offset, std::size_t count) {
        if (offset < file.size())
            std::memcpy(buffer, &file[offset], std::min(count, file.size() - offset));
    };
    read_into(palette, 54, PALETTESIZE);
    Expected e{};
    // The file stores blue, green, red and a spare byte; the shift turns 8 bits into the 6 of a
    // colour register, 255 into 63.
    for (std::size_t i = 0; i < 256; ++i)
        e.colours[i] = {BYTE(palette[i * 4 + 2] >> 2), BYTE(palette[i * 4 + 1] >> 2),
                        BYTE(palette[i * 4] >> 2)};
    // c = 200 reads offset 1078 into the screen's last row. The line is not cleared between rows:
    // that is what repeats the last data of a short file.
    for (int c = 200; c >= 1; --c) {
        read_into(line, 1078 + std::size_t(200 - c) * LINESIZE, LINESIZE);
        std::memcpy(&e.screen[std::size_t(c - 1) * LINESIZE], line, LINESIZE);
    }
    return e;
}

TEST_P(BadPicture, ShowsTheDocumentedOutcome) {
    const BadCase& c = GetParam();
    // Tried on a spare name first, so that a system without FIFOs skips the test instead of
    // failing the assertion below.
    if (c.kind == Kind::FIFO && !fixture::make_fifo(directory.path() / "probe"))
        GTEST_SKIP() << "no FIFOs in this system's folders";
    ASSERT_TRUE(make_bad(directory, c.picture, c.kind));
    std::vector<BYTE> file;
    // Only a regular file is opened here: opening a FIFO for reading would wait for a writer.
    if (std::filesystem::is_regular_file(directory.path() / c.picture)) {
        const auto size = std::filesystem::file_size(directory.path() / c.picture);
        file.resize(size);
        std::FILE* f = std::fopen(c.picture, "rb");
        if (f) {
            file.resize(std::fread(file.data(), 1, file.size(), f));
            std::fclose(f);
        }
    }
    BYTE palette_before[PALETTESIZE], line_before[LINESIZE];
    std::array<BYTE, pc::SCREEN_BYTES> screen_before{};
    scripted::run({}, [&] {
        load_program_data();
        machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
        const bool start_is_bad = std::string(c.picture) == "start.bmp";
        // Fills the shared buffers and the screen with known contents, from a picture other than
        // the bad one. The copies must be taken between the two calls.
        PRINTPHOTOBYARRAY(start_is_bad ? &PHOTOCREDITSARRAY : &PHOTOSTARTARRAY); // a good one first
        std::memcpy(palette_before, PALETTE, sizeof palette_before);
        std::memcpy(line_before, SCRLINE, sizeof line_before);
        screen_before = pc::the_pc().video;
        const PHOTOARRAY bad{c.picture, ERRORMSG, HEADER, PALETTE, SCRLINE};
        PRINTPHOTOBYARRAY(&bad);
    });
    const pc::Hardware& pc = pc::the_pc();
    if (!opens(c.picture, c.kind)) {
        EXPECT_EQ(orchard_test::text_row(0, 0, 5), "Error");
        // The word takes the top 8 pixel rows; the other 61440 bytes must still show the good
        // picture.
        EXPECT_EQ(
            std::memcmp(pc.video.data() + 8 * 320, screen_before.data() + 8 * 320, 64000 - 8 * 320),
            0);
        return;
    }
    const Expected expected = fixed_layout(file, palette_before, line_before);
    EXPECT_EQ(pc.colours, expected.colours);
    EXPECT_EQ(pc.video, expected.screen);
}

// home, instructions, home, credits, home, a game lost on its first apple, the end, home, exit
TEST_P(BadPicture, TheProgramKeepsRunningAndTheScreensFollowAsUsual) {
    const BadCase& c = GetParam();
    scripted::Script script;
    script.keys = "ibcbphe";
    script.pointer_column = [](const pc::Hardware&, std::uint64_t) -> WORD { return 250; };
    // The measure for the second run, so it has to be made while all five pictures are still good.
    const scripted::Outcome good = orchard_test::run_orchard(script);
    if (c.kind == Kind::FIFO && !fixture::make_fifo(directory.path() / "probe"))
        GTEST_SKIP() << "no FIFOs in this system's folders";
    ASSERT_TRUE(make_bad(directory, c.picture, c.kind));
    const scripted::Outcome bad = orchard_test::run_orchard(script);
    EXPECT_EQ(bad.ending, scripted::Ending::TERMINATED);
    EXPECT_EQ(bad.exit_code, 0);
    // Exact equality: a bad picture may neither add or drop a present nor change the time by a
    // microsecond.
    EXPECT_EQ(bad.presents, good.presents);
    EXPECT_EQ(bad.elapsed_us, good.elapsed_us);
}

// Five pictures by eleven kinds make 55 cases, each run by both tests.
std::vector<BadCase> all_cases() {
    const std::pair<Kind, const char*> kinds[] = {{Kind::MISSING, "Missing"},
                                                  {Kind::UNREADABLE, "Unreadable"},
                                                  {Kind::DIRECTORY, "Directory"},
                                                  {Kind::FIFO, "Fifo"},
                                                  {Kind::EMPTY, "Empty"},
                                                  {Kind::SHORT_HEADER, "ShortHeader"},
                                                  {Kind::SHORT_PALETTE, "ShortColourTable"},
                                                  {Kind::SHORT_ROWS, "ShortRows"},
                                                  {Kind::LONGER, "Longer"},
                                                  {Kind::OTHER_SHAPE, "OtherShapeAndDepth"},
                                                  {Kind::RANDOM_BYTES, "RandomBytes"}};
    std::vector<BadCase> cases;
    for (const char* picture :
         {"start.bmp", "Instru.bmp", "Credits.bmp", "wallgm.bmp", "TheEnd.bmp"})
        for (auto [kind, name] : kinds) cases.push_back({picture, kind, name});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryName, BadPicture, ::testing::ValuesIn(all_cases()),
                         [](const auto& param_info) {
                             // The dot may not stand in a test's name, so start.bmp with Missing
                             // becomes startMissing.
                             std::string picture = param_info.param.picture;
                             return picture.substr(0, picture.find('.')) +
                                    param_info.param.kind_name;
                         });

} // namespace
