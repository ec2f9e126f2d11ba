#include "playfield/count.hpp"

#include <cstdint>

BYTE COUNTAPPLES[COUNTSIZE] = {COUNTATLOAD[0], COUNTATLOAD[1], COUNTATLOAD[2], COUNTATLOAD[3],
                               COUNTATLOAD[4]};

namespace {
// The digit tests compare signed bytes: a byte of 80h or more is below "0" and below 0. Both
// ranges lie within 0 to 127, so no byte is judged otherwise than an unsigned reading would.
bool signed_between(BYTE byte, int low, int high) {
    const auto value = static_cast<std::int8_t>(byte);
    return value >= low && value <= high;
}
} // namespace

WORD ASCIITODIGIT(WORD v) {
    return WORD(v - 48);
}

WORD DIGITTOASCII(WORD v) {
    return WORD(v + 48);
}

void ASCIITONUM(BYTE* text) {
    for (; signed_between(*text, '0', '9'); ++text) *text = BYTE(ASCIITODIGIT(*text));
}

void NUMTOASCII(BYTE* text) {
    for (; signed_between(*text, 0, 9); ++text) *text = BYTE(DIGITTOASCII(*text));
}

WORD STRINGLENGHT(const BYTE* text) {
    WORD length = 0;
    while (text[length] != '$') ++length;
    return length;
}

void APPENDCOUNT(BYTE* text) {
    const WORD digits = STRINGLENGHT(text);
    if (digits == 0) return; // no digit to add to: the byte before the text is not the count's
    BYTE* digit = text + digits - 1;
    ++*digit;
    while (*digit == 10) {
        *digit = 0;
        if (digit == text) return; // the count has wrapped to zero
        --digit;
        ++*digit;
    }
}

void RESETAPPLESCOUNT() {
    const WORD digits = STRINGLENGHT(COUNTAPPLES);
    for (WORD i = 0; i < digits; ++i) COUNTAPPLES[i] = 0;
}
