// What is drawn over the picture and never into the screen: the notice and the sign.
#include "hosts/core/overlay.hpp"
#include "pc/font.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A notice's lines: its own line breaks kept, a long line broken after a "/" or at a space, a
// word longer than a line cut, and no more than NOTICE_LINES lines.
TEST(NoticeLines, BreakAtSlashesAndSpacesAndEndInDotsWhenTooLong) {
    struct Case {
        const char* text;
        int columns;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"screen saved", 20, {"screen saved"}},
        {"screen saved to /home/me/Pictures/a.png",
         20,
         {"screen saved to", "/home/me/Pictures/", "a.png"}},
        {"first\nsecond", 20, {"first", "second"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab   cd", 4, {"ab", "cd"}},
        {"a  b", 1, {"a  b"}}, // a line is at least four letters
        {"1\n2\n3\n4\n5\n6", 20, {"1", "2", "3", "4", "5..."}},
        {"one\ntwo\nthree\nfour\nfive five five\nsix",
         10,
         {"one", "two", "three", "four", "five fi..."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::notice_lines(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
}

// The notice is the PC's letters, white on a dark box, each letter pixel a block as large as
// the picture's size asks; it sits centred along the picture's top edge, away from the bucket.
TEST(NoticeOverlay, ThePcsLettersInADarkBoxAlongThePicturesTop) {
    struct Case {
        core::Area picture;
        int scale;
    };
    for (const Case& c :
         {Case{{0, 0, 320, 240}, 1}, Case{{100, 50, 960, 720}, 2}, Case{{0, 0, 1440, 1080}, 3}}) {
        const core::Overlay notice = core::notice_overlay("Hi!", c.picture);
        const int padding = 3 * c.scale, margin = 4 * c.scale;
        ASSERT_EQ(notice.width, 3 * 8 * c.scale + 2 * padding);
        ASSERT_EQ(notice.height, 8 * c.scale + 2 * padding);
        EXPECT_EQ(notice.x, c.picture.x + (c.picture.width - notice.width) / 2);
        EXPECT_EQ(notice.y, c.picture.y + margin);
        int wrong = 0;
        for (int y = 0; y < notice.height; ++y)
            for (int x = 0; x < notice.width; ++x) {
                const int column = (x - padding) / c.scale, row = (y - padding) / c.scale;
                const bool inside = x >= padding && y >= padding && column < 24 && row < 8;
                const bool lit = inside && (pc::glyph(BYTE("Hi!"[column / 8]))[std::size_t(row)] &
                                            (0x80 >> (column % 8)));
                wrong += notice.at(x, y) != (lit ? core::OVERLAY_TEXT : core::OVERLAY_BACKGROUND);
            }
        EXPECT_EQ(wrong, 0) << "at scale " << c.scale;
    }
}

// A long notice wraps within the picture's width, whatever the window's size.
TEST(NoticeOverlay, ALongNoticeStaysWithinThePicture) {
    const std::string path = "cannot write /home/player/Pictures/orchard-2026-12-30-13-53-53.gif: "
                             "No space left on device";
    for (const core::Area picture :
         {core::Area{0, 0, 320, 240}, core::Area{7, 0, 640, 480}, core::Area{0, 30, 960, 720}}) {
        const core::Overlay notice = core::notice_overlay(path, picture);
        EXPECT_GE(notice.x, picture.x);
        EXPECT_LE(notice.x + notice.width, picture.x + picture.width);
        EXPECT_GT(notice.height, 2 * 8 * core::overlay_scale(picture.height))
            << "two lines or more";
    }
}

// While a recording goes on, the notice comes below its sign.
TEST(NoticeOverlay, BelowTheRecordingsSign) {
    const core::Area picture{0, 0, 960, 720};
    const core::Overlay sign = core::recording_overlay(picture);
    const core::Overlay notice = core::notice_overlay(std::string(200, 'x'), picture, true);
    EXPECT_EQ(notice.y, sign.y + sign.height + 8);
    EXPECT_EQ(core::notice_overlay("x", picture, false).y, 8);
}

// The recording sign: a red dot and white letters in the picture's top right corner.
TEST(RecordingOverlay, ARedDotAndLettersAtTheTopRight) {
    const core::Area picture{80, 0, 960, 720};
    const core::Overlay sign = core::recording_overlay(picture);
    EXPECT_EQ(sign.x + sign.width, picture.x + picture.width - 8);
    EXPECT_EQ(sign.y, picture.y + 8);
    EXPECT_EQ(sign.at(6 + 8, 6 + 8), core::RECORDING_RED) << "the dot's middle";
    int red = 0, white = 0;
    for (std::uint32_t pixel : sign.argb) {
        red += pixel == core::RECORDING_RED;
        white += pixel == core::OVERLAY_TEXT;
    }
    EXPECT_EQ(red, 52 * 4); // the dot's 52 pixels, 2 x 2 each
    EXPECT_GT(white, 0);
}

} // namespace
