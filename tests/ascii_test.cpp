#include "text/ascii.hpp"

#include <gtest/gtest.h>

// Words are read in ASCII whatever the locale: only A to Z have a case, and only ASCII's spaces
// and line ends are trimmed, so that a name in UTF-8 is read byte for byte.
TEST(Ascii, OnlySpacesAndLineEndsAreTrimmed) {
    EXPECT_EQ(text::trimmed(" \t volume = 7\r\n"), "volume = 7");
    EXPECT_EQ(text::trimmed("\f\v"), "");
    EXPECT_EQ(text::trimmed(""), "");
    EXPECT_EQ(text::trimmed("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0"); // a no-break space stays
}

TEST(Ascii, OnlyAToZHaveACase) {
    EXPECT_EQ(text::lowered("Pause_When-INACTIVE@[`{"), "pause_when-inactive@[`{");
    EXPECT_EQ(text::lowered("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9"); // "Été" as it is
    EXPECT_TRUE(text::same_ignoring_case("START.BMP", "start.bmp"));
    EXPECT_TRUE(text::same_ignoring_case("Replay-Speed", "replay-speed"));
    EXPECT_FALSE(text::same_ignoring_case("start.bmp", "start.bm"));
    EXPECT_FALSE(text::same_ignoring_case("@", "`")); // a byte 32 apart that is no letter
    EXPECT_FALSE(text::same_ignoring_case("\xC3\x89", "\xC3\xA9")); // É and é: not ASCII's
}
