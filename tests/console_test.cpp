// Console text in the graphics mode: 8 x 8 cells on a 40 x 25 grid, colour 15 on colour 0.
#include "machine/machine.hpp"
#include "support/run_orchard.hpp"

#include <gtest/gtest.h>

using orchard_test::pixel;
using orchard_test::text_row;

namespace {

// Sets the graphics mode inside the scripted run, before the steps, which count their cells from
// row 0, column 0.
void on_the_pc(const std::function<void()>& steps) {
    scripted::run({}, [&] {
        machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
        steps();
    });
}

void write(const std::string& text) {
    for (char c : text) machine::dos_character_output(BYTE(c));
}

// Row first, then column: {0, 1} is the second cell of the top row.
pc::TextCursor cursor() {
    return pc::the_pc().cursor;
}

// The return erases nothing, so X replaces only the a. The string then goes on from column 1: 4
// and 2 cover b and c, and the $ ends it undrawn, so the 9 never appears.
TEST(Console, CharactersFillCellsAndCarriageReturnGoesToColumnZero) {
    on_the_pc([] {
        write("abc\rX");
        EXPECT_EQ(text_row(0, 0, 4), "Xbc ");
        EXPECT_EQ(cursor(), (pc::TextCursor{0, 1}));
        const BYTE dollar_text[] = {'4', '2', '$', '9'};
        machine::dos_string_output(dollar_text);
        EXPECT_EQ(text_row(0, 0, 4), "X42 ");
    });
}

TEST(Console, WrapsToTheNextRowAfterColumn39) {
    on_the_pc([] {
        write(std::string(40, 'A') + "B");
        EXPECT_EQ(text_row(0, 38, 2), "AA");
        EXPECT_EQ(text_row(1, 0, 2), "B ");
        EXPECT_EQ(cursor(), (pc::TextCursor{1, 1}));
    });
}

TEST(Console, NulFillsItsCellWithTheBackground) {
    on_the_pc([] {
        // Lit beforehand, so that a 0 afterwards shows the cell was painted and not just stepped
        // over.
        machine::bios_write_pixel(7, 3, 3, 0);
        machine::dos_character_output(0);
        EXPECT_EQ(pixel(3, 3), 0);
        EXPECT_EQ(cursor(), (pc::TextCursor{0, 1}));
    });
}

TEST(Console, ScrollsUpOneTextRowPastTheLastCell) {
    on_the_pc([] {
        // 1 + 39 + 1 + 958 makes 999 characters, one short of the 1000 cells, with N at the start
        // of row 1.
        write("M" + std::string(39, ' ') + "N" + std::string(999 - 41, ' '));
        EXPECT_EQ(cursor(), (pc::TextCursor{24, 39}));
        // The space takes the last cell and Z needs one more, so N moves up to row 0.
        write(" Z");
        EXPECT_EQ(text_row(0, 0, 1), "N");
        EXPECT_EQ(text_row(24, 0, 1), "Z");
        EXPECT_EQ(cursor(), (pc::TextCursor{24, 1}));
    });
}

} // namespace
