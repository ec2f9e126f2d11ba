/*
 * Reads text back from the screen's pixels: a cell is compared with a character's glyph, a digit
 * is found by trying the ten digit glyphs in turn, and four neighbouring digits make a number. One
 * pixel of the wrong colour makes a cell no match, and one cell without a digit leaves no count.
 */
#include "hosts/core/screen_count.hpp"

#include "pc/font.hpp"

namespace core {

bool cell_shows(const pc::Hardware& pc, int row, int column, BYTE character) {
    const pc::Glyph& glyph = pc::glyph(character);
    for (int y = 0; y < pc::CELL_SIZE; ++y)
        for (int x = 0; x < pc::CELL_SIZE; ++x) {
            // Bit 7 is the leftmost pixel, so x = 0 shifts by 7.
            const bool lit = (glyph[std::size_t(y)] >> (7 - x)) & 1;
            const std::size_t at = std::size_t((row * pc::CELL_SIZE + y) * pc::SCREEN_WIDTH +
                                               column * pc::CELL_SIZE + x);
            if (pc.video[at] != (lit ? pc::TEXT_FOREGROUND : pc::TEXT_BACKGROUND)) return false;
        }
    return true;
}

namespace {

std::optional<int> digit_at(const pc::Hardware& pc, int row, int column) {
    for (int digit = 0; digit <= 9; ++digit)
        if (cell_shows(pc, row, column, BYTE('0' + digit))) return digit;
    return std::nullopt;
}

} // namespace

std::optional<WORD> count_shown(const pc::Hardware& pc, int row, int column) {
    int count = 0;
    for (int cell = 0; cell < 4; ++cell) {
        const std::optional<int> digit = digit_at(pc, row, column + cell);
        if (!digit) return std::nullopt;
        // Cells 0, 0, 4, 2 give 0, 0, 4, 42; the most is 9999, which fits a WORD.
        count = count * 10 + *digit;
    }
    return WORD(count);
}

std::string four_digits(WORD count) {
    std::string digits = std::to_string(count);
    // The size test also keeps the unsigned 4 - size from wrapping for a five-digit count such as
    // 12345.
    return digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
}

} // namespace core
