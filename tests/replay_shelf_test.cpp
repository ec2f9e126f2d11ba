// The games the desktop keeps: each program's last twenty and its best, named after the program
// and the time; a folder that cannot be written is said once, and the game goes on.
#include "hosts/desktop/replay_shelf.hpp"
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

replay::Game game_of(WORD count) {
    replay::Game game;
    game.keys_typed = {{0, 'p', 0x19}};
    game.columns = {100, 101, 102};
    game.frames = 3;
    game.final_count = count;
    game.checkpoints = {7};
    return game;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names = platform::names_in(folder.string().c_str());
    std::sort(names.begin(), names.end());
    return names;
}

// Noon of the first of January 2027, local time, and the seconds after it.
std::time_t noon_and(int seconds) {
    std::tm local{};
    local.tm_year = 127, local.tm_mon = 0, local.tm_mday = 1, local.tm_hour = 12;
    local.tm_sec = seconds, local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(ReplayShelf, KeepsTheLastTwentyOfItsProgramAndTheBest) {
    fixture::ScratchDirectory directory;
    const std::filesystem::path folder = directory.path() / "replays";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "orchard-lower-20270101-115959.orchard-replay") << "another's";
    desktop::ReplayShelf shelf("orchard", folder);
    EXPECT_EQ(shelf.best(), std::nullopt);
    EXPECT_EQ(shelf.keep(game_of(5), noon_and(0)), "count 0005: a new best");
    EXPECT_EQ(shelf.keep(game_of(3), noon_and(0)), "count 0003; your best 0005");
    for (int i = 1; i <= 19; ++i) shelf.keep(game_of(WORD(i % 4)), noon_and(i));
    const std::vector<std::string> names = names_in(folder);
    ASSERT_EQ(names.size(), 22u); // twenty games, the best, and another program's game
    // Of two games in one second the first is the older, and the oldest game went.
    EXPECT_EQ(names[0], "orchard-20270101-120000-2.orchard-replay");
    EXPECT_EQ(names[1], "orchard-20270101-120001.orchard-replay");
    EXPECT_EQ(names[19], "orchard-20270101-120019.orchard-replay");
    EXPECT_EQ(names[20], "orchard-best.orchard-replay");
    EXPECT_EQ(names[21], "orchard-lower-20270101-115959.orchard-replay");
    // The best is read back by the next run, and a better game takes its place.
    desktop::ReplayShelf next("orchard", folder);
    EXPECT_EQ(next.best(), 5);
    EXPECT_EQ(next.keep(game_of(9), noon_and(30)), "count 0009: a new best");
    EXPECT_EQ(desktop::ReplayShelf("orchard", folder).best(), 9);
}

TEST(ReplayShelf, AFolderThatCannotBeWrittenIsSaidOnce) {
    fixture::ScratchDirectory directory;
    std::ofstream(directory.path() / "file") << "not a folder";
    desktop::ReplayShelf shelf("orchard", directory.path() / "file" / "replays");
    const std::string first = shelf.keep(game_of(2), noon_and(0));
    EXPECT_EQ(first.rfind("count 0002: a new best\ncannot keep the game in ", 0), 0u) << first;
    EXPECT_EQ(shelf.keep(game_of(4), noon_and(1)), "count 0004: a new best");
}

} // namespace
