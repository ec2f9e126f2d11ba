// Console text in mode 13h: the BIOS draws each character into an 8 x 8 cell of a 40 x 25 grid.
#include "pc/font.hpp"
#include "pc/pc.hpp"

#include <algorithm>

namespace pc {
namespace {

constexpr BYTE CARRIAGE_RETURN = 13;
constexpr BYTE DOLLAR = '$';

void draw_cell(BYTE character, TextCursor at) {
    Hardware& pc = the_pc();
    const Glyph& rows = glyph(character);
    for (int y = 0; y < CELL_SIZE; ++y) {
        BYTE* line = &pc.video[std::size_t(at.row * CELL_SIZE + y) * SCREEN_WIDTH +
                               std::size_t(at.column) * CELL_SIZE];
        for (int x = 0; x < CELL_SIZE; ++x)
            line[x] = (rows[y] & (0x80 >> x)) ? TEXT_FOREGROUND : TEXT_BACKGROUND;
    }
    pc.screen_changed = true;
}

// Past the last cell the whole screen moves up one text row and the bottom row is blanked.
void scroll_up_one_row() {
    Hardware& pc = the_pc();
    constexpr int ROW_BYTES = SCREEN_WIDTH * CELL_SIZE;
    std::copy(pc.video.begin() + ROW_BYTES, pc.video.end(), pc.video.begin());
    std::fill(pc.video.end() - ROW_BYTES, pc.video.end(), TEXT_BACKGROUND);
    pc.screen_changed = true;
}

void advance_cursor() {
    TextCursor& cursor = the_pc().cursor;
    if (++cursor.column < TEXT_COLUMNS) return;
    cursor.column = 0;
    if (++cursor.row < TEXT_ROWS) return;
    cursor.row = TEXT_ROWS - 1;
    scroll_up_one_row();
}

} // namespace
} // namespace pc

namespace machine {

void dos_character_output(BYTE character) {
    pc::TextCursor& cursor = pc::the_pc().cursor;
    if (character == pc::CARRIAGE_RETURN) {
        cursor.column = 0;
        return;
    }
    pc::draw_cell(character, cursor);
    pc::advance_cursor();
}

void dos_string_output(const BYTE* text) {
    for (; *text != pc::DOLLAR; ++text) dos_character_output(*text);
}

} // namespace machine
