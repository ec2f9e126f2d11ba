// Whole games on the scripted host, read back from the screens the program showed.
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "tools/screen_reading.hpp"
#include "tools/steering.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using orchard_test::pixel;
using orchard_test::text_row;

constexpr BYTE GAME_PICTURE = 13; // write_all_pictures's indices
constexpr BYTE END_PICTURE = 14;
constexpr BYTE HOME_PICTURE = 10;

// A copy of the whole PC taken when the screen was presented, so that tests can look back at
// earlier frames after the run.
struct Screen {
    pc::Hardware pc;
    std::uint64_t at_us;
};

using seen::Apple;

std::vector<Apple> apples_on(const Screen& screen) {
    return seen::apples(screen.pc);
}
int bucket_x(const Screen& screen) {
    return seen::bucket_x(screen.pc);
}

// The four characters at the top left of the text grid, kept as text so that leading zeros are
// compared too.
std::string count_on(const Screen& screen) {
    return text_row(screen.pc, 0, 0, 4);
}
// One pixel mid-screen is enough, as the three pictures have different colour indices.
BYTE picture_on(const Screen& screen) {
    return pixel(screen.pc, 160, 100);
}

struct Play {
    std::vector<Screen> screens; // every complete screen, in order
    scripted::Outcome outcome;
    // The screens of the game that starts at the nth home screen: its first frame, then one
    // screen per frame.
    std::vector<Screen> game(int nth = 0) const {
        // Starts at -1 so that the first home screen counts as 0. When there is no nth home
        // screen, first stays at end() and the result is empty.
        int homes = -1;
        auto first = screens.end();
        for (auto it = screens.begin(); it != screens.end(); ++it)
            if (picture_on(*it) == HOME_PICTURE && ++homes == nth) first = it + 1;
        std::vector<Screen> frames;
        // The first screen that shows another picture ends the game.
        for (auto it = first; it < screens.end() && picture_on(*it) == GAME_PICTURE; ++it)
            frames.push_back(*it);
        return frames;
    }
};

// The scratch directory with the pictures stays in scope until the run is over. An on_present set
// by the caller is replaced by the one that records the screens.
Play play(scripted::Script script, const KEYTABLE& table = EITHERCASEKEYS) {
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();
    Play result;
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t at) {
        result.screens.push_back({pc, at});
    };
    // UINT64_MAX stands for no limit given; an hour of scripted time then stops a game that would
    // not end.
    if (script.stop_after_us == UINT64_MAX) script.stop_after_us = 3600 * scripted::US_PER_SECOND;
    result.outcome = orchard_test::run_orchard(script, table);
    return result;
}

// Holds the mouse still for the whole run. Column 250 keeps the bucket away from the first two
// apples, at x 30 and x 100, so the game is lost without a catch.
scripted::Script with_mouse_at(const std::string& keys, WORD column) {
    scripted::Script script;
    script.keys = keys;
    script.pointer_column = [column](const pc::Hardware&, std::uint64_t) { return column; };
    return script;
}

// Steers under the next active apple until `catches` are made, then away from it.
scripted::Script steering(const std::string& keys, int catches) {
    scripted::Script script;
    script.keys = keys;
    script.pointer_column = [catches](const pc::Hardware& pc, std::uint64_t) {
        return steering_column(pc, catches);
    };
    return script;
}

TEST(Game, FirstFrameShowsThePictureTheBucketAndZerosOnly) {
    const auto frames = play(with_mouse_at("p", 10)).game();
    const Screen& first = frames.at(0);
    EXPECT_EQ(picture_on(first), GAME_PICTURE);
    EXPECT_EQ(bucket_x(first), 125);
    EXPECT_EQ(count_on(first), "0000");
    EXPECT_TRUE(apples_on(first).empty());
    EXPECT_EQ(bucket_x(frames.at(1)), 10); // the mouse steers from the first frame on
}

// frames[0] is the opening screen, so an index is a frame number. Apples fall 6 rows a frame: from
// frame 17 to 33 the one at x 100 goes from y 8 to 8 + 16 * 6 = 104.
TEST(Game, Apple2AppearsOnFrame17AndApple1SixteenFramesLater) {
    const auto frames = play(with_mouse_at("p", 250)).game();
    ASSERT_GT(frames.size(), 33u);
    EXPECT_TRUE(apples_on(frames[16]).empty());
    EXPECT_EQ(apples_on(frames[17]), (std::vector<Apple>{{100, 8, 10}}));
    EXPECT_EQ(apples_on(frames[32]).size(), 1u);
    EXPECT_EQ(apples_on(frames[33]), (std::vector<Apple>{{30, 8, 10}, {100, 104, 10}}));
}

TEST(Game, ACatchBeepsRestartsTheAppleAtY8AndCountsOneMoreInTheSameFrame) {
    const Play run = play(with_mouse_at("p", 80)); // the bucket's columns 80 to 129 hold x 100
    const auto frames = run.game();
    ASSERT_GT(frames.size(), 46u);
    // The last frame before the catch: 27 frames after it appeared, the apple is at 8 + 27 * 6 =
    // 170.
    EXPECT_EQ(apples_on(frames[44]), (std::vector<Apple>{{30, 74, 10}, {100, 170, 10}}));
    EXPECT_EQ(count_on(frames[44]), "0000");

    const auto caught = apples_on(frames[45]);
    ASSERT_EQ(caught.size(), 2u);
    // The new column is not fixed, so the restarted apple may be listed first or second; its y of
    // 8 tells it from the other, which has fallen further.
    const Apple restarted = caught[0].y == 8 ? caught[0] : caught[1];
    EXPECT_EQ(restarted.y, 8);
    EXPECT_GE(restarted.x, 1);
    EXPECT_LE(restarted.x, 309);
    EXPECT_EQ(count_on(frames[45]), "0001");

    ASSERT_FALSE(run.outcome.tones.empty());
    const scripted::ToneRecord& tone = run.outcome.tones[0];
    // The PC's timer runs at about 1,193,182 Hz, and 1,193,182 / 2712 is 439.96 Hz, within the 0.1
    // allowed.
    EXPECT_EQ(tone.divisor, 2712);
    EXPECT_NEAR(tone.hertz, 440.0, 0.1);
    // It sounds within the catch frame's DELAY(1) and is off when that frame is drawn.
    EXPECT_GE(tone.start_us, frames[43].at_us);
    EXPECT_LE(tone.stop_us, frames[45].at_us);
    EXPECT_FALSE(frames[45].pc.tone.sounding);
    // The length is held between two tick boundaries and not to one exact value.
    EXPECT_GE(tone.stop_us - tone.start_us, pc::tick_boundary_us(1));
    EXPECT_LE(tone.stop_us - tone.start_us, pc::tick_boundary_us(2));
}

TEST(Game, AMissFallsOverTheBucketAndEndsTheGameOnTheNextFrame) {
    const Play run = play(with_mouse_at("p", 250));
    const auto frames = run.game();
    ASSERT_EQ(frames.size(), 49u); // the first frame and 48 more; frame 49 finds the loss
    // The fall goes on by 6 from y 170. At y 194 only 200 - 194 = 6 of the apple's 10 rows are on
    // the screen, and the next step, 200, is below the last row.
    const int ys[] = {176, 182, 188, 194};
    for (int i = 0; i < 4; ++i) {
        const auto apples = apples_on(frames[std::size_t(45 + i)]);
        const bool found = std::any_of(apples.begin(), apples.end(), [&](const Apple& a) {
            return a.x == 100 && a.y == ys[i] && a.rows_shown == std::min(10, 200 - ys[i]);
        });
        EXPECT_TRUE(found) << "frame " << 45 + i;
    }
    EXPECT_TRUE(run.outcome.tones.empty());

    const Screen& end = run.screens.back();
    EXPECT_EQ(picture_on(end), END_PICTURE);
    EXPECT_EQ(text_row(end.pc, 15, 17, 4), "0000");
    // Text cells are 8 pixels square, so column 17 and row 15 begin at 17 * 8 = 136 and 15 * 8 =
    // 120. The count must have covered the picture there.
    EXPECT_NE(pixel(end.pc, 136, 120), END_PICTURE); // the count's first cell at (136, 120)
    // The only key started the game, so none is left for the end screen.
    EXPECT_EQ(run.outcome.ending, scripted::Ending::KEYS_RAN_OUT);
}

TEST(Game, ASteeringMouseCatchesAsManyAsItIsToldThenMisses) {
    // 12 takes the count into a second digit.
    for (int catches : {3, 12}) {
        const Play run = play(steering("p", catches));
        const Screen& end = run.screens.back();
        char expected[5];
        std::snprintf(expected, sizeof expected, "%04d", catches);
        EXPECT_EQ(text_row(end.pc, 15, 17, 4), expected);
        EXPECT_EQ(run.outcome.tones.size(), std::size_t(catches));
    }
}

TEST(Game, HomeFromTheEndScreenLeadsToAFreshGame) {
    // p starts a game and h leaves its end screen, twice over, so the run passes three home
    // screens and stops at the last. game(1) is the game after the second.
    const Play run = play(steering("phph", 2));
    const auto second = run.game(1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(count_on(second[0]), "0000");
    EXPECT_EQ(bucket_x(second[0]), 125);
    EXPECT_TRUE(apples_on(second[0]).empty());
    EXPECT_EQ(apples_on(second.at(17)).size(), 1u);
    EXPECT_EQ(picture_on(run.screens.back()), HOME_PICTURE);
    EXPECT_EQ(pc::the_pc().cursor, (pc::TextCursor{0, 0})); // through GRAPHICMODE
}

TEST(Game, KeysTypedDuringPlayWaitForTheEndScreen) {
    scripted::Script script = with_mouse_at("p", 250);
    script.typed_at = {{2 * scripted::US_PER_SECOND, "xPh"}};
    const Play run = play(script);
    EXPECT_EQ(run.game().size(), 49u); // the keys did nothing during play
    // On the end screen x and P are passed over and h leads home. Had the keys been lost during
    // play, the run would have stopped at the end screen.
    EXPECT_EQ(picture_on(run.screens.back()), HOME_PICTURE);
    EXPECT_EQ(run.outcome.ending, scripted::Ending::KEYS_RAN_OUT);
}

struct ArrowCase {
    const char* name;
    std::string keys;
    bool lowercase_only;
    bool game_played;
    BYTE last_picture;
};
// GoogleTest finds this overload by its argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << c.name;
}
class ArrowKeys : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowKeys, ActAsTheLetterOfTheirScanCode) {
    const ArrowCase& c = GetParam();
    const Play run =
        play(with_mouse_at(c.keys, 250), c.lowercase_only ? LOWERCASEKEYS : EITHERCASEKEYS);
    // With the mouse at 250 a game that is played lasts 49 screens, as in the miss test; 0 means
    // the home screen was never left for a game.
    EXPECT_EQ(run.game().size(), c.game_played ? 49u : 0u);
    EXPECT_EQ(picture_on(run.screens.back()), c.last_picture);
}

// The BIOS gives an arrow key as a zero character and a scan code. The explicit length of 2 is
// needed, since the leading zero would otherwise end the string at once.
const std::string DOWN("\0\x50", 2); // "P"
const std::string UP("\0\x48", 2);   // "H"
// The scan codes equal the capital letters, so the lowercase table ignores arrows and capitals
// alike: in UpIgnoredInLower neither the arrow nor the H after it leaves the end screen.
INSTANTIATE_TEST_SUITE_P(
    BothKeyTables, ArrowKeys,
    ::testing::Values(ArrowCase{"DownStartsAGame", DOWN, false, true, END_PICTURE},
                      ArrowCase{"DownIgnoredInLower", DOWN, true, false, HOME_PICTURE},
                      ArrowCase{"UppercasePIgnoredInLower", "P", true, false, HOME_PICTURE},
                      ArrowCase{"UpLeavesTheEndScreen", "p" + UP, false, true, HOME_PICTURE},
                      ArrowCase{"UpIgnoredInLower", "p" + UP + "H", true, true, END_PICTURE},
                      ArrowCase{"LowercaseHInLower", "ph", true, true, HOME_PICTURE}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
