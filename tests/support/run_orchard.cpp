#include "support/run_orchard.hpp"

#include "flow/program_data.hpp"
#include "flow/screens.hpp"
#include "machine/pc/font.hpp"

namespace orchard_test {

scripted::Outcome run_orchard(const scripted::Script& script, const KEYTABLE& keys) {
    return scripted::run(script, [&keys] {
        load_program_data();
        START(keys);
    });
}

scripted::Outcome type_keys(const std::string& keys, const KEYTABLE& table) {
    scripted::Script script;
    script.keys = keys;
    return run_orchard(script, table);
}

BYTE pixel(const pc::Machine& pc, int x, int y) {
    return pc.video[std::size_t(y) * pc::SCREEN_WIDTH + std::size_t(x)];
}
BYTE pixel(int x, int y) {
    return pixel(pc::the_pc(), x, y);
}

namespace {
bool cell_shows(const pc::Machine& pc, int row, int column, BYTE character) {
    const pc::Glyph& rows = pc::glyph(character);
    for (int y = 0; y < pc::CELL_SIZE; ++y)
        for (int x = 0; x < pc::CELL_SIZE; ++x) {
            const BYTE expected =
                (rows[std::size_t(y)] & (0x80 >> x)) ? pc::TEXT_FOREGROUND : pc::TEXT_BACKGROUND;
            if (pixel(pc, column * pc::CELL_SIZE + x, row * pc::CELL_SIZE + y) != expected)
                return false;
        }
    return true;
}
} // namespace

std::string text_row(const pc::Machine& pc, int row, int first_column, int columns) {
    std::string text;
    for (int column = first_column; column < first_column + columns; ++column) {
        char shown = '?';
        for (int c = 32; c < 127; ++c)
            if (cell_shows(pc, row, column, BYTE(c))) {
                shown = char(c);
                break;
            }
        text += shown;
    }
    return text;
}
std::string text_row(int row, int first_column, int columns) {
    return text_row(pc::the_pc(), row, first_column, columns);
}

} // namespace orchard_test
