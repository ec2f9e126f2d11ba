// The games the desktop keeps: each program's last twenty and its best, named after the program
// and the time, however many copies of the program keep them at once; what a killed save left
// goes; a folder that cannot be written is said once, and the game goes on.
#include "hosts/core/replay_files.hpp"
#include "hosts/desktop/replay_shelf.hpp"
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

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

replay::Decoded best_in(const desktop::ReplayShelf& shelf) {
    return core::load_replay(shelf.best_file());
}

// Two copies of the program keep games in one folder: each compares its game with the best
// kept, read again, so the best never goes down and a tie is no new best.
TEST(ReplayShelf, TwoCopiesOfTheProgramNeverLowerTheBest) {
    fixture::ScratchDirectory directory;
    const std::filesystem::path folder = directory.path() / "replays";
    desktop::ReplayShelf a("orchard", folder), b("orchard", folder);
    EXPECT_EQ(a.keep(game_of(2), noon_and(0)), "count 0002: a new best");
    EXPECT_EQ(b.keep(game_of(5), noon_and(1)), "count 0005: a new best");
    EXPECT_EQ(a.keep(game_of(3), noon_and(2)), "count 0003; your best 0005");
    EXPECT_EQ(best_in(a).game->final_count, 5);
    EXPECT_EQ(a.keep(game_of(5), noon_and(3)), "count 0005; your best 0005");
    EXPECT_EQ(b.keep(game_of(7), noon_and(4)), "count 0007: a new best");
    EXPECT_EQ(a.keep(game_of(7), noon_and(5)), "count 0007; your best 0007");
    EXPECT_EQ(a.keep(game_of(8), noon_and(6)), "count 0008: a new best");
    EXPECT_EQ(best_in(b).game->final_count, 8);
    EXPECT_EQ(a.best(), 8);
}

// Games that end in the same second, in one copy of the program or in several at once, are
// each kept under a name of their own: none is written over.
TEST(ReplayShelf, GamesOfTheSameSecondAreEachKept) {
    fixture::ScratchDirectory directory;
    const std::filesystem::path folder = directory.path() / "replays";
    constexpr int COPIES = 4, GAMES = 5; // twenty in all, as many as are kept
    std::vector<std::thread> copies;
    for (int copy = 0; copy < COPIES; ++copy)
        copies.emplace_back([&folder, copy] {
            desktop::ReplayShelf shelf("orchard", folder);
            for (int game = 0; game < GAMES; ++game)
                shelf.keep(game_of(WORD(100 + copy * GAMES + game)), noon_and(0));
        });
    for (std::thread& copy : copies) copy.join();
    std::vector<WORD> counts;
    for (const std::string& name : names_in(folder))
        if (name != "orchard-best.orchard-replay")
            counts.push_back(core::load_replay(folder / name).game.value().final_count);
    std::sort(counts.begin(), counts.end());
    ASSERT_EQ(counts.size(), std::size_t(COPIES * GAMES));
    for (int n = 0; n < COPIES * GAMES; ++n) EXPECT_EQ(counts[std::size_t(n)], 100 + n);
    const std::vector<std::string> names = names_in(folder);
    EXPECT_NE(std::find(names.begin(), names.end(), "orchard-20270101-120000-20.orchard-replay"),
              names.end());
}

// A copy of the program killed in the middle of a save leaves its temporary file: a later game
// removes it once it is stale, and never another program's, nor one a save may be writing now.
TEST(ReplayShelf, TemporaryFilesLeftByAKilledSaveGoOnceStale) {
    fixture::ScratchDirectory directory;
    const std::filesystem::path folder = directory.path() / "replays";
    std::filesystem::create_directories(folder);
    const auto left = [&](const std::string& name, std::chrono::seconds age) {
        std::ofstream(folder / name) << "half a game";
        std::filesystem::last_write_time(folder / name,
                                         std::filesystem::file_time_type::clock::now() - age);
    };
    const auto hour = std::chrono::hours(1);
    left(".orchard-20270101-115959.orchard-replay.etoH9E", hour);
    left(".orchard-20270101-115958-2.orchard-replay.AbCdEf", hour);
    left(".orchard-20270101-115957.orchard-replay.young1", std::chrono::seconds(10));
    left(".orchard-lower-20270101-115959.orchard-replay.etoH9E", hour);
    left(".orchard-notes.txt.etoH9E", hour);
    desktop::ReplayShelf("orchard", folder).keep(game_of(1), noon_and(0));
    EXPECT_EQ(names_in(folder),
              (std::vector<std::string>{".orchard-20270101-115957.orchard-replay.young1",
                                        ".orchard-lower-20270101-115959.orchard-replay.etoH9E",
                                        ".orchard-notes.txt.etoH9E",
                                        "orchard-20270101-120000.orchard-replay",
                                        "orchard-best.orchard-replay"}));
}

TEST(ReplayShelf, WithoutAHomeTheGameIsNotKeptAndThatIsSaidOnce) {
    desktop::ReplayShelf shelf("orchard", {});
    EXPECT_EQ(shelf.keep(game_of(2), noon_and(0)),
              "count 0002: a new best\ncannot keep the game: no home folder to keep it in");
    EXPECT_EQ(shelf.keep(game_of(1), noon_and(1)), "count 0001; your best 0002");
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
