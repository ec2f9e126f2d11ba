// The playfield's rules, the apple count and the random column.
#include "playfield/count.hpp"
#include "playfield/objects.hpp"
#include "playfield/random.hpp"
#include "support/run_orchard.hpp"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The apple's place and width that CHECKCATCH is given, and the answer it owes. A width of 0
// stands for a dormant apple, as in the ground test below.
struct CatchCase {
    const char* name;
    WORD apple_x, apple_y, apple_width;
    bool caught;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CatchCase; a failing case is then printed by name instead of as raw bytes.
void PrintTo(const CatchCase& c, std::ostream* out) {
    *out << c.name;
}

class CatchTest : public ::testing::TestWithParam<CatchCase> {};

// One bucket serves every row: it starts at column 100 and is 50 wide. An apple 10 wide counts
// only when it lies wholly inside, so x may run from 100 to 140; at 141 its right edge is 151, one
// past the bucket's 150.
TEST_P(CatchTest, AppleMustMeetTheCatchLineWithinTheBucketsColumns) {
    const CatchCase& c = GetParam();
    const OBJECTRECT bucket{100, 180, 50, 20, 198};
    const OBJECTRECT apple{c.apple_x, c.apple_y, c.apple_width, 10, 180};
    EXPECT_EQ(CHECKCATCH(&apple, &bucket), c.caught);
}

// Each sideways limit is tried on its last good column and one beyond it. The dormant row pins
// that CHECKCATCH does not look at whether the apple is in play: a caller that cares has to ask
// ISDORMANT. The names become part of the test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Edges, CatchTest,
                         ::testing::Values(CatchCase{"LeftEdge", 100, 170, 10, true},
                                           CatchCase{"RightEdge", 140, 170, 10, true},
                                           CatchCase{"OneLeftOfTheBucket", 99, 170, 10, false},
                                           CatchCase{"OneRightOfTheBucket", 141, 170, 10, false},
                                           CatchCase{"AboveTheLine", 120, 164, 10, false},
                                           CatchCase{"BelowTheLine", 120, 176, 10, false},
                                           CatchCase{"DormantAppleAtTheLine", 120, 170, 0, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// CHECKAPPLESONGROUND answers for the height alone, true at 191 and 194 and false at 189, so
// dormant and active apples both reach the ground. ISDORMANT then tells a restart from a loss.
// Activation keeps the column, puts y at 2 and gives the width 10, which is what ends dormancy.
TEST(GroundTest, DormantAppleBecomesActiveAndActiveAppleIsALoss) {
    OBJECTRECT dormant{77, 191, 0, 10, 180};
    ASSERT_TRUE(CHECKAPPLESONGROUND(&dormant));
    ASSERT_TRUE(ISDORMANT(&dormant));
    ACTIVATEAPPLE(&dormant);
    EXPECT_EQ(dormant.x, 77);
    EXPECT_EQ(dormant.y, 2);
    EXPECT_EQ(dormant.width, 10);

    const OBJECTRECT active{77, 194, 10, 10, 180};
    EXPECT_TRUE(CHECKAPPLESONGROUND(&active));
    EXPECT_FALSE(ISDORMANT(&active));
    const OBJECTRECT above{77, 189, 10, 10, 180};
    EXPECT_FALSE(CHECKAPPLESONGROUND(&above));
}

// With a width of 50, x = 270 puts the bucket's right edge at 320, just past column 319. A mouse
// further right, such as 400, leaves the bucket at 270.
TEST(BucketTracking, FollowsTheMouseUpTo270) {
    OBJECTRECT bucket{125, 180, 50, 20, 198};
    for (auto [mouse, expected] :
         {std::pair<WORD, WORD>{0, 0}, {269, 269}, {270, 270}, {400, 270}}) {
        MOVEBUCKET(&bucket, mouse);
        EXPECT_EQ(bucket.x, expected) << mouse;
    }
}

// The records are globals shared by the whole program, so the test first moves them well away from
// their starting values. Comparing all bytes of an apple also catches a width left at 10, which
// would start the new game with an active apple.
TEST(ResetGame, PutsApplesAndBucketBackWhateverHappened) {
    APPLE1 = {300, 170, 10, 10, 180};
    APPLE2 = {5, 44, 10, 10, 180};
    BUCKET.x = 3;
    RESETGAME();
    EXPECT_EQ(
        std::memcmp(&APPLE1, &(const OBJECTRECT&)OBJECTRECT{30, 3, 0, 10, 180}, sizeof APPLE1), 0);
    EXPECT_EQ(
        std::memcmp(&APPLE2, &(const OBJECTRECT&)OBJECTRECT{100, 95, 0, 10, 180}, sizeof APPLE2),
        0);
    EXPECT_EQ(BUCKET.x, 125);
    EXPECT_EQ(BUCKET.y, 180);
}

// --- The count ----------------------------------------------------------------------------

std::string display_after_one_more(const std::string& shown) {
    // Four digits and the '$' that ends them. `shown` must hold at least four characters, as
    // exactly four are copied.
    BYTE text[5];
    std::memcpy(text, shown.data(), 4);
    text[4] = '$';
    // APPENDCOUNT works on raw digits, so the text is converted before it and back after it:
    // "0099" becomes 0 0 9 9, then 0 1 0 0, then "0100".
    ASCIITONUM(text);
    APPENDCOUNT(text);
    NUMTOASCII(text);
    return std::string(reinterpret_cast<const char*>(text), 4);
}

TEST(AppleCount, AddsOneWithDecimalCarryAndWrapsAfter9999) {
    const std::pair<const char*, const char*> cases[] = {
        {"0000", "0001"}, {"0009", "0010"}, {"0099", "0100"}, {"0999", "1000"}, {"9999", "0000"}};
    for (auto [before, after] : cases) EXPECT_EQ(display_after_one_more(before), after) << before;
}

TEST(AppleCount, ConversionsLeaveTheOtherFormAloneAndLengthIsFour) {
    BYTE text[5] = {'1', '2', '3', '4', '$'};
    // The '$' is not counted, and the length is the same in both forms.
    EXPECT_EQ(STRINGLENGHT(text), 4);
    NUMTOASCII(text); // already display form
    EXPECT_EQ(std::memcmp(text, "1234$", 5), 0);
    ASCIITONUM(text);
    EXPECT_EQ(std::memcmp(text, "\1\2\3\4$", 5), 0);
    EXPECT_EQ(STRINGLENGHT(text), 4);
    ASCIITONUM(text); // already raw
    EXPECT_EQ(std::memcmp(text, "\1\2\3\4$", 5), 0);
}

// Each conversion goes on while the byte lies in its range and stops at the first that does not.
// A byte of 80h or more is outside both ranges; an implementation that tested only one bound of
// a signed byte, or only its low seven bits, would convert it.
TEST(AppleCount, DigitConversionsStopAtTheFirstByteOutsideTheirRange) {
    struct Row {
        BYTE byte;
        bool raw_digit;     // NUMTOASCII converts it
        bool display_digit; // ASCIITONUM converts it
    };
    // The rows sit on both sides of each range's ends. The high bytes are digits with the top bit
    // set: 0x89 is 9 and 0xB0 is '0' in their low seven bits.
    const Row rows[] = {{0, true, false},     {9, true, false},     {10, false, false},
                        {'/', false, false},  {'0', false, true},   {'9', false, true},
                        {':', false, false},  {0x80, false, false}, {0x89, false, false},
                        {0xB0, false, false}, {0xB9, false, false}, {0xFF, false, false}};
    for (const Row& row : rows) {
        // The second byte is in range by itself, so whether it changes shows only if the
        // conversion went past the first. With 9 in front both are converted; with 10 in front the
        // 5 stays 5.
        BYTE raw[3] = {row.byte, 5, '$'};
        NUMTOASCII(raw);
        EXPECT_EQ(raw[0], row.raw_digit ? row.byte + 48 : row.byte) << "byte " << int(row.byte);
        EXPECT_EQ(raw[1], row.raw_digit ? '5' : 5) << "after byte " << int(row.byte);
        BYTE shown[3] = {row.byte, '5', '$'};
        ASCIITONUM(shown);
        EXPECT_EQ(shown[0], row.display_digit ? row.byte - 48 : row.byte)
            << "byte " << int(row.byte);
        EXPECT_EQ(shown[1], row.display_digit ? 5 : '5') << "after byte " << int(row.byte);
    }
}

TEST(AppleCount, ResetGivesFourRawZerosAndKeepsTheDollar) {
    std::memcpy(COUNTAPPLES, "4321$", 5);
    RESETAPPLESCOUNT();
    // The zeros are raw values, not '0' characters, so the five bytes are compared by count: a
    // string comparison would end at the first of them.
    EXPECT_EQ(std::memcmp(COUNTAPPLES, "\0\0\0\0$", 5), 0);
}

// --- The random column ----------------------------------------------------------------------

struct RandomCase {
    const char* name;
    std::uint64_t start;
    WORD column;
    std::uint64_t waited_us; // virtual time spent retrying
};
void PrintTo(const RandomCase& c, std::ostream* out) {
    *out << c.name;
}

class RandomTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomTest, ColumnComesFromTheProductOfTheClockFields) {
    const RandomCase& c = GetParam();
    scripted::Script script;
    script.start_time_of_day_us = c.start;
    WORD column = 0;
    // The script's clock is virtual, so a retry costs no real time and the wait can be checked
    // exactly.
    const auto outcome = scripted::run(script, [&] { column = RANDOM(0, 310); });
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(outcome.elapsed_us, c.waited_us);
}

using scripted::time_of_day;
// The product keeps only its low 16 bits before the remainder is taken. In the plain row 78 x 56 x
// 34 x 12 = 1782144, which leaves 12672, and 12672 mod 310 = 272; the full product would give 264.
// With hour and minute 0, 50 x 10 x 23 x 23 = 264500 leaves 2356, giving 186.
INSTANTIATE_TEST_SUITE_P(
    Clock, RandomTest,
    ::testing::Values(RandomCase{"Plain", time_of_day(12, 34, 56, 78), 272, 0},
                      RandomCase{"ZeroFieldsCountAs23", time_of_day(0, 0, 10, 50), 186, 0},
                      // 1 x 56 x 34 x 12 = 22848, and 22848 mod 310 = 218
                      RandomCase{"ZeroHundredthsWaitForTheNext", time_of_day(12, 34, 56, 0), 218,
                                 10'000},
                      // 43400 mod 310 = 0; at 12:34:03.90 the product is 44624, giving 294
                      RandomCase{"ZeroRemainderRetries", time_of_day(12, 34, 3, 89), 294, 10'000}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Random, TwoCallsInOneHundredthGiveTheSameColumn) {
    scripted::Script script;
    script.start_time_of_day_us = time_of_day(9, 8, 7, 65);
    // Different starting values, so that the two cannot agree unless RANDOM sets them.
    WORD first = 0, second = 1;
    scripted::run(script, [&] {
        first = RANDOM(0, 310);
        second = RANDOM(0, 310);
    });
    EXPECT_EQ(first, second);
}

} // namespace
