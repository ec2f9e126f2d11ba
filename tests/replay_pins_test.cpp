// Files kept as they were first written, read today as the same games: a change of the layout
// that writer and reader make together (a code of the columns, a number's length) would read
// back its own files and still lose every game kept before it. These use every code of the
// columns, and numbers at the edges of a byte's seven bits (127, 128) and of two bytes' (16383,
// 16384). A later version of the format adds files of its own here; these stay.
#include "replay/replay_file.hpp"
#include "replay/screen_check.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using replay::Game;

std::vector<std::uint8_t> some_checkpoints(std::uint32_t frames) {
    std::vector<std::uint8_t> checkpoints(replay::checkpoints_for(frames));
    for (std::size_t n = 0; n < checkpoints.size(); ++n) checkpoints[n] = std::uint8_t(n * 29 + 3);
    return checkpoints;
}

// The columns reached by these steps, from column 0 as the file's code counts them.
std::vector<std::uint16_t> columns_by_steps(const std::vector<int>& steps) {
    std::vector<std::uint16_t> columns;
    int column = 0;
    for (const int step : steps) {
        column += step;
        columns.push_back(std::uint16_t(column));
    }
    return columns;
}

// Every code of the columns: the same step again, a step one more and one less than the one
// before, a stop, small steps of 1 to 8 either way, jumps either way; and 128 of each list.
Game every_code() {
    Game game;
    game.key_table = replay::KeyTable::LOWER_CASE;
    game.played_at_s = 64; // 128 as the file keeps it
    game.start_time_of_day_us = 128;
    game.last_tick_read = 127;                            // 128 as kept
    game.last_hundredth_read = 0xFFFFFFFFu;               // none yet
    std::vector<int> steps = {0, 0, 1, 1, 2, 1, 0, 5, 0}; // same, nudges, a small step, a stop
    for (int size = 1; size <= 8; ++size) // small steps: each against a step far from it
        for (const int way : {1, -1}) steps.insert(steps.end(), {way * -4, way * size, 0});
    steps.insert(steps.end(), {9, 0, 300, 0, -319, 0, 160, -9, -9}); // jumps, to both edges
    while (steps.size() < 128) steps.push_back(steps.size() % 2 ? 3 : -3);
    game.columns = columns_by_steps(steps);
    std::uint64_t moment = 0;
    for (int n = 0; n < 128; ++n) {
        static const std::uint64_t AFTER[] = {0, 1, 127, 128, 16383, 16384};
        moment += AFTER[std::size_t(n) % std::size(AFTER)];
        game.keys_typed.push_back({moment, std::uint8_t('a' + n % 26), std::uint8_t(n)});
    }
    game.frames = 128;
    game.final_count = 128;
    game.screens_hash = 0x00004000u;
    game.checkpoints = some_checkpoints(game.frames);
    return game;
}

// A long game: 16384 columns of a hand that speeds up and slows down, rests and flicks across,
// 16384 screens, numbers of 16383 and 16384, the highest count.
Game long_game() {
    Game game;
    game.played_at_s = -8192; // 16383 as kept
    game.start_time_of_day_us = 16384;
    game.last_tick_read = 16383; // 16384 as kept
    game.last_hundredth_read = 0;
    game.keys_typed = {{0, 'p', 0x19}, {16384, 'x', 0x2D}, {16384 + 16383, 'h', 0x23}};
    std::vector<int> steps = {160};
    while (steps.size() < 16384) {
        const std::size_t phase = steps.size() % 64;
        steps.push_back(phase < 8                  ? int(phase)      // speeding up
                        : phase < 16               ? -int(phase - 8) // and back
                        : phase == 24              ? 319 - 160       // a flick to the edge
                        : phase > 24 && phase < 32 ? -1              // back a little
                        : phase == 32              ? -(319 - 7)      // to the other edge
                        : phase > 32 && phase < 40 ? 2               // and out of it
                        : phase == 40              ? 160 - 14        // to the middle
                                                   : 0);                          // resting
    }
    game.columns = columns_by_steps(steps);
    game.frames = 16384;
    game.final_count = replay::MOST_COUNT;
    game.screens_hash = 0xFFFF8000u;
    game.checkpoints = some_checkpoints(game.frames);
    return game;
}

Bytes pinned(const std::string& name) {
    std::ifstream file(std::filesystem::path(REPLAY_PINS_DIR) / name, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(file), {}};
}

// The codes the columns use, named as the format names them, from the steps between them.
std::set<std::string> codes_of(const std::vector<std::uint16_t>& columns) {
    std::set<std::string> codes;
    int column = 0, previous = 0;
    for (const std::uint16_t next : columns) {
        const int step = next - column;
        if (step == previous)
            codes.insert("same");
        else if (step - previous == 1 || step - previous == -1)
            codes.insert(step > previous ? "one more" : "one less");
        else if (step == 0)
            codes.insert("stop");
        else if (std::abs(step) <= 8)
            codes.insert("small " + std::to_string(step));
        else
            codes.insert(step > 0 ? "jump right" : "jump left");
        column = next, previous = step;
    }
    return codes;
}

struct Pin {
    const char* name;
    const char* file;
    Game (*game)();
};

void PrintTo(const Pin& pin, std::ostream* out) {
    *out << pin.file;
}

std::string name_of(const ::testing::TestParamInfo<Pin>& pin) {
    return pin.param.name;
}

class Pinned : public ::testing::TestWithParam<Pin> {};

TEST_P(Pinned, ReadsAsTheGameItWasWrittenFromAndIsWrittenAsItIs) {
    const Bytes bytes = pinned(GetParam().file);
    ASSERT_FALSE(bytes.empty()) << GetParam().file;
    const Game game = GetParam().game();
    const replay::Decoded read = replay::decode(bytes);
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(read.game == game) << "read otherwise than written"; // too long to print
    EXPECT_TRUE(replay::encode(game) == bytes) << "written otherwise than kept";
}

INSTANTIATE_TEST_SUITE_P(Version1, Pinned,
                         ::testing::Values(Pin{"EveryCode", "every-code.orchard-replay",
                                               every_code},
                                           Pin{"LongGame", "long-game.orchard-replay", long_game}),
                         name_of);

// The files hold what they are kept for: were a change to the games above leave a code out,
// the pin would no longer hold it.
TEST(Pinned, TheFilesHoldEveryCodeAndTheEdges) {
    std::set<std::string> expected = {"same", "one more",   "one less",
                                      "stop", "jump right", "jump left"};
    for (int size = 1; size <= 8; ++size)
        for (const int way : {1, -1}) expected.insert("small " + std::to_string(way * size));
    EXPECT_EQ(codes_of(every_code().columns), expected);
    const Game game = every_code(), long_one = long_game();
    EXPECT_EQ(game.keys_typed.size(), 128u);
    EXPECT_EQ(game.columns.size(), 128u);
    EXPECT_EQ(game.final_count, 128);
    EXPECT_EQ(long_one.columns.size(), 16384u);
    EXPECT_EQ(long_one.frames, 16384u);
    EXPECT_EQ(replay::game_fault(game), "");
    EXPECT_EQ(replay::game_fault(long_one), "");
}

} // namespace
