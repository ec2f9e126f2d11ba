// A game's tape tells again every screen and every switch of the speaker it was given, in order
// and at its moment: the kept game the page's tests steer, and screens that change in the ways a
// tape could lose (nothing at all, the colours alone, the corners, the whole screen).
#include "support/run_orchard.hpp"
#include "video/game_tape.hpp"

#include "hosts/core/replay_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Moment = video::GameTape::Moment;

struct Told {
    std::vector<Moment> moments;
    std::vector<capture::Frame> screens; // one for each SHOWN moment
};

Told told_again(const video::GameTape& tape) {
    Told told;
    video::GameTape::Player player(tape);
    for (Moment moment; player.next(moment);) {
        told.moments.push_back(moment);
        if (moment.kind == Moment::Kind::SHOWN) told.screens.push_back(player.screen());
    }
    return told;
}

void expect_same_moments(const Told& told, const Told& given) {
    ASSERT_EQ(told.moments.size(), given.moments.size());
    for (std::size_t i = 0; i < given.moments.size(); ++i) {
        const Moment &a = told.moments[i], &b = given.moments[i];
        EXPECT_EQ(a.kind, b.kind) << "moment " << i;
        EXPECT_EQ(a.at_us, b.at_us) << "moment " << i;
        if (b.kind == Moment::Kind::SPEAKER) {
            EXPECT_EQ(a.sounding, b.sounding) << "moment " << i;
            EXPECT_EQ(a.hertz, b.hertz) << "moment " << i;
        }
    }
    ASSERT_EQ(told.screens.size(), given.screens.size());
    for (std::size_t i = 0; i < given.screens.size(); ++i) {
        EXPECT_EQ(told.screens[i].pixels, given.screens[i].pixels) << "screen " << i;
        EXPECT_EQ(told.screens[i].colours, given.screens[i].colours) << "screen " << i;
    }
}

TEST(GameTape, TellsTheKeptGameAgainEveryScreenAndSwitchAtItsMoment) {
    const replay::Decoded decoded = core::load_replay(STEERED_GAME);
    ASSERT_TRUE(decoded.game) << decoded.error;
    video::GameTape tape;
    Told given;
    scripted::Script script;
    script.replay = decoded.game;
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t at_us) {
        const capture::Frame frame = capture::frame_of(pc);
        tape.shown(frame, std::int64_t(at_us));
        given.moments.push_back({Moment::Kind::SHOWN, std::int64_t(at_us)});
        given.screens.push_back(frame);
    };
    script.on_speaker = [&](const pc::Tone& tone, std::uint64_t at_us) {
        tape.speaker(tone.sounding, tone.hertz(), std::int64_t(at_us));
        given.moments.push_back(
            {Moment::Kind::SPEAKER, std::int64_t(at_us), tone.sounding, tone.hertz()});
    };
    const scripted::Outcome outcome = orchard_test::run_orchard(script);
    ASSERT_EQ(outcome.ending, scripted::Ending::REPLAY_ENDED);
    ASSERT_GT(outcome.replayed->final_count(), 0) << "a game with catches, so with tones";
    expect_same_moments(told_again(tape), given);
    // What the tape is for: a long game's screens in a few megabytes. Whole, these would take
    // the count of screens times 64 KB.
    EXPECT_LT(tape.bytes(), given.screens.size() * sizeof(capture::Frame) / 20);
}

// Screens one after another, each made from the one before.
struct Changes {
    std::string name;
    std::vector<std::function<void(capture::Frame&)>> steps;
};

void PrintTo(const Changes& changes, std::ostream* out) {
    *out << changes.name;
}

class TapedScreens : public testing::TestWithParam<Changes> {};

TEST_P(TapedScreens, AreToldAgainAsShown) {
    video::GameTape tape;
    Told given;
    capture::Frame frame{};
    std::int64_t at_us = 0;
    for (const auto& step : GetParam().steps) {
        step(frame);
        tape.shown(frame, at_us);
        given.moments.push_back({Moment::Kind::SHOWN, at_us});
        given.screens.push_back(frame);
        tape.speaker(at_us % 2 == 0, 440.5, at_us + 1);
        given.moments.push_back({Moment::Kind::SPEAKER, at_us + 1, at_us % 2 == 0, 440.5});
        at_us += 54'925;
    }
    expect_same_moments(told_again(tape), given);
}

void paint(capture::Frame& frame, int x, int y, BYTE colour) {
    frame.pixels[std::size_t(y * pc::SCREEN_WIDTH + x)] = colour;
}

const auto nothing = [](capture::Frame&) {};
const auto first_colour_red = [](capture::Frame& f) { f.colours[0] = {63, 0, 0}; };
const auto last_colour_grey = [](capture::Frame& f) { f.colours[255] = {21, 21, 21}; };
const auto corners = [](capture::Frame& f) {
    paint(f, 0, 0, 7), paint(f, pc::SCREEN_WIDTH - 1, pc::SCREEN_HEIGHT - 1, 9);
};
const auto whole = [](capture::Frame& f) { f.pixels.fill(3); };
// More boxes than the changes' boxes keep apart: every other row.
const auto stripes = [](capture::Frame& f) {
    for (int y = 0; y < pc::SCREEN_HEIGHT; y += 2) paint(f, y, y, BYTE(y));
};

INSTANTIATE_TEST_SUITE_P(
    Cases, TapedScreens,
    testing::Values(Changes{"TheSameScreenTwice", {corners, nothing, nothing}},
                    Changes{"AllBlackFirst", {nothing, corners}},
                    Changes{"ColoursAlone", {corners, first_colour_red, last_colour_grey}},
                    Changes{"ColoursAndPixelsAtOnce",
                            {whole,
                             [](capture::Frame& f) {
                                 first_colour_red(f);
                                 corners(f);
                             }}},
                    Changes{"TheWholeScreen", {corners, whole, nothing, corners}},
                    Changes{"ManyBoxes", {stripes, whole, stripes}}),
    [](const testing::TestParamInfo<Changes>& each) { return each.param.name; });

} // namespace
