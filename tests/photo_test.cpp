// Reading a picture file into the colour table and the screen.
#include "machine/machine.hpp"
#include "picture/photo.hpp"
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "support/system.hpp"

#include "tools/program_data.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using orchard_test::pixel;
using orchard_test::text_row;

namespace {

class Photo : public ::testing::Test {
  protected:
    fixture::ScratchDirectory directory;

    // Shows the pictures in turn on a freshly set mode, as the program would.
    static void show(std::initializer_list<const PHOTOARRAY*> records) {
        scripted::run({}, [&] {
            load_program_data();
            machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
            for (const PHOTOARRAY* record : records) PRINTPHOTOBYARRAY(record);
        });
    }
    static std::vector<BYTE> screen() {
        const auto& video = pc::the_pc().video;
        return {video.begin(), video.end()};
    }
};

TEST_F(Photo, TopRowLandsOnLineZeroInItsOwnSixBitColours) {
    directory.write("start.bmp", fixture::marked_picture({252, 128, 4}, {0, 0, 255}));
    show({&PHOTOSTARTARRAY});
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(319, 0), 1);
    EXPECT_EQ(pixel(0, 1), 2);
    EXPECT_EQ(pixel(319, 199), 2);
    EXPECT_EQ(pc::the_pc().colours[1], (pc::Colour{63, 32, 1}));
    EXPECT_EQ(pc::the_pc().colours[2], (pc::Colour{0, 0, 63}));
}

TEST_F(Photo, TheSamePictureTwiceGivesTheSameScreen) {
    directory.write("start.bmp", fixture::marked_picture());
    show({&PHOTOSTARTARRAY});
    const auto once = screen();
    show({&PHOTOSTARTARRAY, &PHOTOSTARTARRAY});
    EXPECT_EQ(screen(), once);
}

TEST_F(Photo, AMissingPicturePrintsErrorAtTheCursorAndLeavesTheRestAsItWas) {
    directory.write("start.bmp", fixture::marked_picture());
    scripted::run({}, [] {
        load_program_data();
        machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
        PRINTPHOTOBYARRAY(&PHOTOSTARTARRAY);
        const auto colours = pc::the_pc().colours;
        machine::dos_character_output('x');
        PRINTPHOTOBYARRAY(&PHOTOCREDITSARRAY);
        EXPECT_EQ(pc::the_pc().colours, colours);
    });
    EXPECT_EQ(text_row(0, 0, 6), "xError");
    EXPECT_EQ(pc::the_pc().cursor, (pc::TextCursor{0, 6}));
    EXPECT_EQ(pixel(0, 10), 2); // the home picture is still there around the message
}

// A short file: whatever a read does not deliver stays in the buffer from before, and the copy
// goes on with it.
TEST_F(Photo, AShortFileLeavesTheRestOfEachBufferAsItWas) {
    directory.write("start.bmp", fixture::marked_picture({252, 0, 0}, {0, 0, 252}));
    std::array<fixture::Rgb, 256> colours{};
    colours[3] = {0, 252, 0};
    auto truncated = fixture::picture_bytes(
        colours, [](int x, int y) { return BYTE(y == 99 && x < 160 ? 4 : 3); });
    truncated.resize(54 + 1024 + 100 * 320 + 160); // 100 rows and half of the 101st
    directory.write("Instru.bmp", truncated);
    auto palette_only = truncated;
    palette_only.resize(54 + 512); // the first 128 colours
    directory.write("Credits.bmp", palette_only);

    show({&PHOTOSTARTARRAY, &PHOTOINSTRUCTIONSARRAY});
    EXPECT_EQ(pixel(0, 199), 3);
    EXPECT_EQ(pixel(0, 100), 3);
    EXPECT_EQ(pixel(0, 99), 4);
    EXPECT_EQ(pixel(160, 99), 3);
    EXPECT_EQ(pixel(0, 0), 4); // every line above repeats the last buffer
    EXPECT_EQ(pixel(160, 0), 3);

    show({&PHOTOSTARTARRAY, &PHOTOCREDITSARRAY});
    EXPECT_EQ(pc::the_pc().colours[3], (pc::Colour{0, 63, 0}));
    EXPECT_EQ(pc::the_pc().colours[1], (pc::Colour{0, 0, 0}));
    EXPECT_EQ(pc::the_pc().colours[200], (pc::Colour{0, 0, 0}));
    EXPECT_EQ(pixel(0, 199), 1); // start.bmp's last row read was its top row
}

TEST_F(Photo, NamesMatchRegardlessOfCaseButAnExactMatchComesFirst) {
    directory.write("START.BMP", fixture::marked_picture());
    show({&PHOTOSTARTARRAY});
    EXPECT_EQ(pixel(0, 0), 1);

    std::array<fixture::Rgb, 256> colours{};
    directory.write("instru.bmp", fixture::picture_bytes(colours, [](int, int) { return 7; }));
    directory.write("Instru.bmp", fixture::picture_bytes(colours, [](int, int) { return 8; }));
    show({&PHOTOINSTRUCTIONSARRAY});
    EXPECT_EQ(pixel(5, 5), 8);
}

TEST_F(Photo, ADirectoryOrFifoUnderThePictureNameIsAFailedOpen) {
    std::filesystem::create_directory(directory.path() / "start.bmp");
    if (!fixture::make_fifo(directory.path() / "wallgm.bmp")) // a second folder instead
        std::filesystem::create_directory(directory.path() / "wallgm.bmp");
    show({&PHOTOSTARTARRAY, &PHOTOGAMEARRAY});
    EXPECT_EQ(text_row(0, 0, 10), "ErrorError");
}

} // namespace
