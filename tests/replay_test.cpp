// Games recorded and played back on the scripted host: a game played back is the same game,
// frame for frame and tone for tone; ten minutes of a hand fit in a small file; a game that
// goes its own way is caught at the frame it does; a damaged file is named with what is wrong.
#include "hosts/core/replay_files.hpp"
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "tools/steering.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Played {
    scripted::Outcome outcome;
    std::vector<std::uint64_t> presents_us;
};

// A visit to one game steered to `catches`, then home and out; its game recorded.
Played record_a_game(int catches, const KEYTABLE& table = EITHERCASEKEYS) {
    scripted::Script script;
    script.keys = "phe";
    script.start_time_of_day_us = scripted::time_of_day(23, 59, 41, 7); // past midnight in play
    script.record_games =
        &table == &LOWERCASEKEYS ? replay::KeyTable::LOWER_CASE : replay::KeyTable::EITHER_CASE;
    script.pointer_column = [catches](const pc::Hardware& pc, std::uint64_t) {
        return steering_column(pc, catches);
    };
    Played played;
    script.on_present = [&played](const pc::Hardware&, std::uint64_t at) {
        played.presents_us.push_back(at);
    };
    played.outcome = orchard_test::run_orchard(script, table);
    return played;
}

Played play_back(const replay::Game& game, const KEYTABLE& table = EITHERCASEKEYS) {
    scripted::Script script;
    script.replay = game;
    script.pointer_column = [](const pc::Hardware&, std::uint64_t) -> WORD { return 0; };
    Played played;
    script.on_present = [&played](const pc::Hardware&, std::uint64_t at) {
        played.presents_us.push_back(at);
    };
    played.outcome = orchard_test::run_orchard(script, table);
    return played;
}

std::vector<std::uint64_t> durations(const std::vector<scripted::ToneRecord>& tones) {
    std::vector<std::uint64_t> lengths;
    for (const scripted::ToneRecord& tone : tones) lengths.push_back(tone.stop_us - tone.start_us);
    return lengths;
}

class Replays : public ::testing::Test {
  protected:
    void SetUp() override { directory.write_all_pictures(); }
    fixture::ScratchDirectory directory;
};

TEST_F(Replays, AGamePlayedBackIsTheSameGameInEitherKeyTable) {
    for (const KEYTABLE* table : {&EITHERCASEKEYS, &LOWERCASEKEYS}) {
        const Played recorded = record_a_game(12, *table);
        ASSERT_EQ(recorded.outcome.games.size(), 1u);
        const replay::Game& game = recorded.outcome.games[0];
        EXPECT_EQ(game.final_count, 12);
        // Through the file's bytes, as a player would keep and share it.
        const replay::Decoded read = replay::decode(replay::encode(game));
        ASSERT_TRUE(read.game) << read.error;
        const Played back = play_back(*read.game, *table);
        EXPECT_EQ(back.outcome.ending, scripted::Ending::REPLAY_ENDED);
        const core::ReplayPlayer& player = *back.outcome.replayed;
        EXPECT_EQ(player.went_wrong_at(), std::nullopt);
        EXPECT_EQ(player.frames(), game.frames);
        EXPECT_EQ(player.final_count(), 12);
        // The same tones, each as long, at the same moments of the game (the replay begins at
        // the home screen's first wait, the recording some key presses later).
        ASSERT_EQ(back.outcome.tones.size(), recorded.outcome.tones.size());
        EXPECT_EQ(durations(back.outcome.tones), durations(recorded.outcome.tones));
        EXPECT_EQ(core::replay_verdict("orchard", player), "orchard: started 23:59:41.07, " +
                                                               std::to_string(game.frames) +
                                                               " frames, count 0012");
    }
}

// On the scripted host as in the window, a replay is not recorded again: only the games the
// player plays after it are.
TEST_F(Replays, AReplayIsNotRecordedAgain) {
    const replay::Game game = record_a_game(3).outcome.games.at(0);
    scripted::Script script;
    script.replay = game;
    script.record_games = replay::KeyTable::EITHER_CASE;
    const scripted::Outcome back = orchard_test::run_orchard(script);
    EXPECT_EQ(back.ending, scripted::Ending::REPLAY_ENDED);
    EXPECT_EQ(back.replayed->went_wrong_at(), std::nullopt);
    EXPECT_TRUE(back.games.empty());
}

// Ten minutes of play (about 5,400 frames) by a hand that follows the screen.
TEST_F(Replays, TenMinutesOfAHandFitInAFewKilobytes) {
    const Played recorded = record_a_game(387);
    ASSERT_EQ(recorded.outcome.games.size(), 1u);
    const replay::Game& game = recorded.outcome.games[0];
    EXPECT_GT(game.frames, 5000u);
    EXPECT_LE(replay::encode(game).size(), 3000u);
    EXPECT_EQ(play_back(game).outcome.replayed->went_wrong_at(), std::nullopt);
}

// A game whose bucket is moved away from a catch goes its own way there: the check says at
// which frame, no later than the first checkpoint after it.
TEST_F(Replays, AGameThatGoesItsOwnWayIsCaughtWhereItDoes) {
    replay::Game game = record_a_game(12).outcome.games.at(0);
    const std::size_t moved = game.columns.size() / 2;
    for (std::size_t i = moved; i < moved + 20; ++i) game.columns[i] = WORD(319 - game.columns[i]);
    const Played back = play_back(game);
    const core::ReplayPlayer& player = *back.outcome.replayed;
    ASSERT_TRUE(player.went_wrong_at());
    const std::uint32_t first_frame_moved = std::uint32_t(moved) + 2; // after the game's first
    EXPECT_GE(*player.went_wrong_at(), first_frame_moved);
    EXPECT_LE(*player.went_wrong_at(), first_frame_moved + replay::CHECKPOINT_FRAMES + 20);
    EXPECT_NE(core::replay_verdict("orchard", player).find("it went wrong at frame"),
              std::string::npos);
}

// Keys typed ahead during play ("h", then "p") take the program home and into the next game
// as the first ends: each game is kept by itself, with the count its end screen showed and
// only its own start key, and plays back to its own end.
TEST_F(Replays, KeysTypedAheadLeaveEachGameItsOwn) {
    scripted::Script script;
    script.keys = "phe";
    script.typed_at = {{3 * scripted::US_PER_SECOND, "hp"}};
    script.record_games = replay::KeyTable::EITHER_CASE;
    script.pointer_column = [](const pc::Hardware& pc, std::uint64_t) {
        return steering_column(pc, 7);
    };
    const scripted::Outcome played = orchard_test::run_orchard(script);
    EXPECT_EQ(played.ending, scripted::Ending::TERMINATED);
    ASSERT_EQ(played.games.size(), 2u);
    for (const replay::Game& game : played.games) {
        EXPECT_EQ(game.final_count, 7);
        EXPECT_EQ(game.keys_typed, (std::vector<replay::TimedKey>{{0, 'p', 0}}));
        const Played back = play_back(game);
        EXPECT_EQ(back.outcome.ending, scripted::Ending::REPLAY_ENDED);
        EXPECT_EQ(back.outcome.replayed->went_wrong_at(), std::nullopt);
        EXPECT_EQ(back.outcome.replayed->final_count(), 7);
    }
}

// A file whose game cannot be the recorded one does not check out, whatever it says of the
// screens: its check is made where the game ends, and only a game that ends where the recorded
// one did, every column read and every key typed, is that game.
TEST_F(Replays, AGameThatEndsAnywhereElseDoesNotCheckOut) {
    const replay::Game game = record_a_game(12).outcome.games.at(0);
    const replay::ScreenCheck nothing_shown;
    struct Row {
        const char* name;
        std::function<void(replay::Game&)> change;
    };
    const Row rows[] = {
        {"the start key made e: the program ends",
         [](replay::Game& g) {
             g.keys_typed[0] = {0, 'e', 0};
         }},
        {"the start key made i: the instructions wait",
         [](replay::Game& g) {
             g.keys_typed[0] = {0, 'i', 0};
         }},
        {"the start key made e, and nothing shown",
         [&](replay::Game& g) {
             g.keys_typed[0] = {0, 'e', 0};
             g.columns.clear();
             g.frames = 0, g.final_count = 0, g.screens_hash = nothing_shown.hash();
             g.checkpoints.clear();
         }},
        {"a key typed in play, which the end screen reads",
         [](replay::Game& g) {
             g.keys_typed.push_back({2 * scripted::US_PER_SECOND, 'x', 0});
         }},
        {"a key typed after the game's end",
         [](replay::Game& g) {
             g.keys_typed.push_back({3'600 * scripted::US_PER_SECOND, 'h', 0});
         }},
        {"a column more than the game reads",
         [](replay::Game& g) { g.columns.push_back(g.columns.back()); }},
        {"its last column left out", [](replay::Game& g) { g.columns.pop_back(); }},
        {"its last column left out, and its last screen",
         [](replay::Game& g) {
             g.columns.pop_back();
             --g.frames;
         }},
    };
    for (const Row& row : rows) {
        replay::Game hostile = game;
        row.change(hostile);
        // Through the file's bytes: its check sum is right.
        const replay::Decoded read = replay::decode(replay::encode(hostile));
        ASSERT_TRUE(read.game) << row.name << ": " << read.error;
        const Played back = play_back(*read.game);
        const core::ReplayPlayer& player = *back.outcome.replayed;
        EXPECT_NE(player.went_wrong_at(), std::nullopt) << row.name;
        if (!hostile.columns.empty() && hostile.columns.size() < game.columns.size()) {
            EXPECT_EQ(player.final_count(), 12) << row.name << ": the last count shown in play";
        }
        EXPECT_NE(core::replay_verdict("orchard", player).find("; not the recorded game"),
                  std::string::npos)
            << row.name;
    }
}

// A file that is no replay is named with what is wrong with it, in one line, and never played.
TEST_F(Replays, ADamagedFileIsNamedWithWhatIsWrong) {
    const std::vector<std::uint8_t> good = replay::encode(record_a_game(2).outcome.games.at(0));
    std::vector<std::uint8_t> newer = good;
    newer[replay::MAGIC_BYTES] = replay::VERSION + 1;
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Row rows[] = {
        {"empty", {}, "empty"},
        {"truncated", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}, "cut short"},
        {"garbage", std::vector<std::uint8_t>(good.size(), 0x5A), "not a replay file"},
        {"newer", newer, "made by a newer version of the game"},
        {"oversized", std::vector<std::uint8_t>(replay::MOST_BYTES + 1, 0), "larger than 1 MB"},
    };
    for (const Row& row : rows) {
        const std::filesystem::path file = directory.path() / (std::string(row.name) + ".r");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(row.bytes.data()),
                   std::streamsize(row.bytes.size()));
        const replay::Decoded read = core::load_replay(file);
        EXPECT_FALSE(read.game) << row.name;
        EXPECT_EQ(read.error.rfind(file.string() + ": ", 0), 0u) << read.error;
        EXPECT_NE(read.error.find(row.says), std::string::npos) << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
    }
    EXPECT_NE(core::load_replay(directory.path() / "none").error.find("none: "), std::string::npos);
    EXPECT_NE(core::load_replay(directory.path()).error.find("a folder"), std::string::npos);
}

// A replay begins at the program's first key wait, whatever the PC's clock says then: its keys
// are typed at their moments after that one.
TEST(ReplayPlayer, TypesEachKeyAtItsMomentFromTheStart) {
    constexpr std::uint64_t SECOND = scripted::US_PER_SECOND;
    pc::power_on();
    pc::Hardware& pc = pc::the_pc();
    core::PcClock clock;
    clock.step_to(5 * SECOND);
    replay::Game game;
    game.start_time_of_day_us = scripted::time_of_day(10, 20, 30);
    game.keys_typed = {{0, 'p', 0x19}, {2 * SECOND, 'x', 0x2D}};
    game.columns = {160};
    core::ReplayPlayer player(game);
    ASSERT_TRUE(player.key_wait(pc, clock));
    EXPECT_EQ(clock.time_of_day_us(), game.start_time_of_day_us);
    EXPECT_EQ(pc.keyboard.count, 1);
    EXPECT_EQ(player.next_key_us(), 7 * SECOND);
    player.type_due(7 * SECOND - 1);
    EXPECT_EQ(pc.keyboard.count, 1);
    player.type_due(7 * SECOND);
    EXPECT_EQ(pc.keyboard.count, 2);
    EXPECT_EQ(player.next_key_us(), std::nullopt);
}

TEST(ReplayKeyTables, AGameOfOneTablePlaysOnThatProgramOnlyOrSaysWhy) {
    replay::Game lower;
    lower.key_table = replay::KeyTable::LOWER_CASE;
    EXPECT_EQ(core::plays_here(lower, "orchard-lower"), "");
    EXPECT_EQ(core::plays_here(lower, "orchard"),
              "a game of Orchard (lowercase letters only): play it with orchard-lower");
    EXPECT_EQ(core::plays_here(replay::Game{}, "orchard"), "");
}

// A link carries the file in base64url; anything else in it is no file.
TEST(ReplayLinks, Base64urlGivesTheBytesBackAndNothingForOtherCharacters) {
    const auto bytes = core::bytes_from_base64url("AP-_Zm9v");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0xBF, 'f', 'o', 'o'}));
    EXPECT_EQ(core::bytes_from_base64url("AP-_Zm8"),
              (std::vector<std::uint8_t>{0, 0xFF, 0xBF, 'f', 'o'}));
    EXPECT_EQ(core::bytes_from_base64url("AP+/"), std::nullopt);
    EXPECT_EQ(core::bytes_from_base64url("A"), std::nullopt);
}

} // namespace
