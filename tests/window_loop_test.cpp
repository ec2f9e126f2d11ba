// The window loop on a platform of the test's own, whose real clock and wake-ups the test
// decides: a game is the same, frame for frame, however late the process wakes, however often
// it is paused, and after a stall it goes on at its own pace; and every game is recorded as a
// replay that plays back to the same game.
#include "flow/start.hpp"
#include "hosts/core/replay_player.hpp"
#include "hosts/core/window.hpp"
#include "hosts/core/window_loop.hpp"
#include "support/bmp_fixture.hpp"
#include "tools/program_data.hpp"
#include "tools/steering.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr std::uint64_t MS = 1'000, SECOND = 1'000'000;

struct Event {
    std::uint64_t at_us; // on the platform's real clock
    std::optional<pc::KeyName> key = {};
    std::optional<core::PauseEvent> pause = {};
    std::optional<double> stick = {}; // a pad's, pushed across this far
};

struct Shown {
    std::uint32_t checksum;
    std::uint64_t pc_us, real_us;
    int waits; // the platform's waits before it
    bool operator==(const Shown& other) const {
        return checksum == other.checksum && pc_us == other.pc_us;
    }
};

struct Ended {
    int exit_code;
};

// The platform: its real clock moves only as the loop waits, and each wait ends late by a
// random amount up to most_late_us; events arrive at their moments.
struct Platform {
    std::uint64_t real_us = 7 * SECOND;
    std::vector<Event> events;
    std::size_t next_event = 0;
    std::mt19937 late{12345};
    std::uint64_t most_late_us = 0;
    std::optional<std::size_t> stall_at_frame; // the process stands still there,
    std::uint64_t stall_us = 2 * SECOND;       // this long
    int catches = 20;                          // the hand's: then it lets an apple fall
    bool hand = true;                          // the mouse follows the screen
    std::vector<Shown> shown;
    std::vector<replay::Game> games;
    std::vector<std::string> told; // the loop's messages, as the host says them
    int waits = 0;
    // The PC's and the real moments at which the pointer was looked at, and at which each tone
    // is to be heard.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reads, tones;
};
Platform platform;

std::uint32_t checksum(const pc::Hardware& pc) {
    std::uint32_t hash = 2166136261u;
    for (BYTE b : pc.video) hash = (hash ^ b) * 16777619u;
    for (const pc::Colour& c : pc.colours)
        for (BYTE b : {c.red, c.green, c.blue}) hash = (hash ^ b) * 16777619u;
    return hash;
}

void deliver_events_until(std::uint64_t real_us) {
    while (platform.next_event < platform.events.size() &&
           platform.events[platform.next_event].at_us <= real_us) {
        const Event& event = platform.events[platform.next_event++];
        if (event.key) core::key_pressed(*event.key, {}, false, event.at_us);
        if (event.pause) core::pause_event(*event.pause);
        if (event.stick) core::pad_stick(0, *event.stick);
    }
}

} // namespace

namespace window {

std::uint64_t now_us() {
    return platform.real_us;
}

void wait(std::optional<std::uint64_t> until_us) {
    std::optional<std::uint64_t> wake = until_us;
    if (platform.next_event < platform.events.size()) {
        const std::uint64_t next = platform.events[platform.next_event].at_us;
        if (!wake || next < *wake) wake = next;
    }
    if (!wake) throw Ended{-1}; // nothing will ever come
    ++platform.waits;
    std::uniform_int_distribution<std::uint64_t> lateness(0, platform.most_late_us);
    platform.real_us = std::max(platform.real_us, *wake) + lateness(platform.late);
    deliver_events_until(platform.real_us);
}

void show(const pc::Hardware& pc, const screen::Boxes&, std::uint64_t pc_now_us) {
    platform.shown.push_back({checksum(pc), pc_now_us, platform.real_us, platform.waits});
    if (platform.stall_at_frame == platform.shown.size()) platform.real_us += platform.stall_us;
}

// Each tone is heard at the real moment its switch falls on, on the pace the loop gave.
speaker::Level heard_on;
void speaker(const speaker::Switch& change) {
    const speaker::Pace& pace = heard_on.pace;
    if (!change.sounding || pace.paused || !heard_on.on) return;
    const std::uint64_t real_us = pace.real_us + (std::max(change.pc_us, pace.pc_us) - pace.pc_us) /
                                                     std::uint64_t(pace.speed);
    platform.tones.emplace_back(change.pc_us, real_us);
}

void sound(const speaker::Level& level) {
    heard_on = level;
}

void state_changed() {}
void notice_changed(const std::optional<std::string>&) {}

void tell(const std::string& message) {
    platform.told.push_back(message);
    core::tell(message);
}

// The player's hand follows the screen, as a player does.
void pointer_wanted() {
    platform.reads.emplace_back(core::pc_now_us(), platform.real_us);
    if (!platform.hand) return;
    const WORD column = steering_column(pc::the_pc(), platform.catches);
    core::session().pointer_at(column + 0.5, 100, core::Letterbox{0, 0, 320, 200});
}

void game_over(const replay::Game& game) {
    platform.games.push_back(game);
}

void picture_missing(const char*) {}

void end(int exit_code) {
    throw Ended{exit_code};
}

} // namespace window

namespace {

// A visit: "p" at 1 s, then home from the end screen and out, each key a while after the last
// can have come; the platform as the test set it. The program ends with exit_code.
void play_visit(Platform set, std::optional<replay::Game> replay = std::nullopt,
                int replay_speed = 1, int exit_code = 0) {
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();
    platform = std::move(set);
    platform.events.insert(platform.events.begin(),
                           {platform.real_us + SECOND, pc::KeyName::P, {}});
    platform.events.push_back({platform.real_us + 400 * SECOND, pc::KeyName::H, {}});
    platform.events.push_back({platform.real_us + 401 * SECOND, pc::KeyName::E, {}});
    core::WindowStart start;
    start.replay = std::move(replay);
    start.replay_speed = replay_speed;
    start.time_of_day_us = 10 * 3600 * SECOND + 20 * 60 * SECOND + 30 * SECOND; // 10:20:30
    core::start_window_loop(start);
    core::session().pointer_at(160.5, 100, core::Letterbox{0, 0, 320, 200}); // a mouse at rest
    try {
        load_program_data();
        START(EITHERCASEKEYS);
    } catch (const Ended& ended) {
        ASSERT_EQ(ended.exit_code, exit_code);
    }
}

// What was shown up to the end screen of the game played: the home screen, then the game.
std::vector<Shown> game_of(const Platform& run) {
    if (run.games.empty()) return {};
    return std::vector<Shown>(run.shown.begin(),
                              run.shown.begin() + std::ptrdiff_t(run.games[0].frames + 1));
}

// Every window host starts its loop from the program and the player's settings alike.
TEST(WindowLoop, AWindowStartsAsItsProgramAndTheSettingsSay) {
    core::Settings settings;
    settings.pause_when_inactive = false;
    settings.mute = true;
    settings.volume = 35;
    const core::WindowStart start =
        core::window_start(core::program_named("orchard-lower"), settings, replay::Game{}, 4);
    EXPECT_EQ(start.title, "Orchard (lowercase letters only)");
    EXPECT_EQ(start.key_table, replay::KeyTable::LOWER_CASE);
    EXPECT_FALSE(start.pause_when_inactive);
    EXPECT_TRUE(start.muted);
    EXPECT_EQ(start.volume, 35);
    EXPECT_TRUE(start.replay.has_value());
    EXPECT_EQ(start.replay_speed, 4);
    EXPECT_LT(start.time_of_day_us, replay::DAY_US);
    EXPECT_GT(start.wall_clock_s, 0);
}

TEST(WindowLoop, AGameIsTheSameFrameForFrameHoweverLateTheProcessWakes) {
    play_visit({});
    const Platform on_time = platform;
    ASSERT_EQ(on_time.games.size(), 1u);
    EXPECT_EQ(on_time.games[0].final_count, 20);
    Platform late;
    late.most_late_us = 30 * MS;
    play_visit(late);
    EXPECT_EQ(game_of(platform), game_of(on_time));
    ASSERT_EQ(platform.games.size(), 1u);
    EXPECT_EQ(platform.games[0], on_time.games[0]);
    // The late wake-ups are made up: the game ends no later than the last one's lateness.
    EXPECT_LE(platform.shown.back().real_us, on_time.shown.back().real_us + 30 * MS);
}

// After a stall (half a second, as a loaded machine gives; two) the game goes on at its own
// pace, not in a rush to catch up: no two frames after it closer together than they are in play.
TEST(WindowLoop, AfterAStallTheGameGoesOnAtItsOwnPace) {
    play_visit({});
    const Platform on_time = platform;
    for (const std::uint64_t stall_us : {500 * MS, 2 * SECOND}) {
        Platform stalled;
        stalled.stall_at_frame = 100;
        stalled.stall_us = stall_us;
        play_visit(stalled);
        EXPECT_EQ(game_of(platform), game_of(on_time)) << stall_us << " us";
        const std::vector<Shown>& frames = platform.shown;
        ASSERT_GT(frames.size(), 150u);
        for (std::size_t i = 101; i + 1 < frames.size() - 2; ++i) {
            const std::uint64_t pc_gap = frames[i + 1].pc_us - frames[i].pc_us;
            const std::uint64_t real_gap = frames[i + 1].real_us - frames[i].real_us;
            EXPECT_EQ(real_gap, pc_gap) << "frame " << i << " after " << stall_us << " us";
        }
    }
}

// Two and three pauses in a row, in play and on the end screen: the game goes on exactly where
// it stopped each time, and takes as much longer as it stood still.
TEST(WindowLoop, EachPauseStopsThePcsClockWhereItStood) {
    play_visit({});
    const Platform unpaused = platform;
    for (int pauses : {2, 3}) {
        Platform paused;
        std::uint64_t standing = 0;
        for (int i = 0; i < pauses; ++i) {
            const std::uint64_t from = paused.real_us + (5 + 7 * std::uint64_t(i)) * SECOND;
            const std::uint64_t length = (1 + std::uint64_t(i)) * SECOND + 333 * MS;
            paused.events.push_back({from, {}, core::PauseEvent::HIDDEN});
            paused.events.push_back({from + length, {}, core::PauseEvent::SHOWN});
            standing += length;
        }
        play_visit(paused);
        EXPECT_EQ(game_of(platform), game_of(unpaused)) << pauses << " pauses";
        EXPECT_EQ(platform.games, unpaused.games) << pauses << " pauses";
        const auto end_screen = [](const Platform& run) {
            return run.shown[run.games.at(0).frames].real_us; // the home screen, then the game
        };
        EXPECT_EQ(end_screen(platform) - end_screen(unpaused), standing) << pauses << " pauses";
    }
}

// A key typed while the real clock catches up with the end screen (the player's "h" as the
// game ends) is in the PC's buffer as the program waits for a key: home shows at once, not when
// the next event comes.
TEST(WindowLoop, AKeyTypedAsAScreenComesIsTakenAtOnce) {
    play_visit({});
    const Platform on_time = platform;
    ASSERT_EQ(on_time.games.size(), 1u);
    const std::size_t end_screen = on_time.games[0].frames;
    const std::uint64_t end_shown = on_time.shown.at(end_screen).real_us;
    ASSERT_GT(end_shown - on_time.shown.at(end_screen - 1).real_us, 2 * MS);
    Platform typed_ahead;
    typed_ahead.events = {{end_shown - 1 * MS, pc::KeyName::H, {}}};
    play_visit(typed_ahead);
    ASSERT_GT(platform.shown.size(), end_screen + 1);
    EXPECT_EQ(platform.shown[end_screen], on_time.shown[end_screen]);
    EXPECT_EQ(platform.shown[end_screen + 1].checksum, on_time.shown[0].checksum) << "home";
    EXPECT_EQ(platform.shown[end_screen + 1].real_us, end_shown);
}

// A frame of play waits for two of the timer's ticks, and the process wakes once a frame for
// them; a longer wait with nothing shown (the game screen's second) still wakes it every other
// tick at least. The screens show, the pointer is looked at and the tones are heard at their
// own moments.
TEST(WindowLoop, AFrameOfPlayWakesTheProcessOnce) {
    play_visit({});
    const std::vector<Shown> game = game_of(platform);
    ASSERT_GT(game.size(), 100u);
    std::size_t once = 0;
    for (std::size_t i = 1; i + 1 < game.size(); ++i) {
        const int waits = game[i + 1].waits - game[i].waits;
        const std::uint64_t pc_gap = game[i + 1].pc_us - game[i].pc_us;
        EXPECT_GE(std::uint64_t(waits), (pc_gap + 119 * MS) / (120 * MS)) << "frame " << i;
        if (waits == 1) ++once;
    }
    EXPECT_GE(once, game.size() - 10) << "frames woken for once";
    const std::uint64_t offset = game[1].real_us - game[1].pc_us; // the game's start
    for (std::size_t i = 1; i < game.size(); ++i)
        EXPECT_EQ(game[i].real_us - game[i].pc_us, offset) << "frame " << i;
    ASSERT_GT(platform.tones.size(), 10u);
    for (const auto& moments : {platform.reads, platform.tones})
        for (const auto& [pc_us, real_us] : moments)
            if (pc_us >= game[1].pc_us) {
                EXPECT_EQ(real_us - pc_us, offset) << "at " << pc_us;
            }
}

// A game recorded in the window plays back in the window as the same game, with its tones at
// the same moments of its own.
TEST(WindowLoop, ARecordedGamePlaysBackAsTheSameGame) {
    Platform late;
    late.most_late_us = 30 * MS;
    play_visit(late);
    const Platform recorded = platform;
    ASSERT_EQ(recorded.games.size(), 1u);
    Platform watching;
    watching.catches = 0; // the hand would lose at once: the replay steers, not the hand
    play_visit(watching, recorded.games[0]);
    const auto game_part = [](const std::vector<Shown>& shown, std::size_t frames) {
        return std::vector<Shown>(shown.end() - std::ptrdiff_t(frames), shown.end());
    };
    ASSERT_GE(platform.shown.size(), recorded.games[0].frames);
    const std::size_t frames = recorded.games[0].frames;
    std::vector<std::uint32_t> seen, replayed;
    for (const Shown& s : game_part(recorded.shown, frames + 1)) seen.push_back(s.checksum);
    for (const Shown& s : game_part(platform.shown, frames + 1)) replayed.push_back(s.checksum);
    EXPECT_EQ(replayed, seen);
    EXPECT_EQ(platform.tones.size(), recorded.tones.size());
    EXPECT_TRUE(platform.games.empty()) << "a replay is not kept again";
    // Said as every message of the host's is, and the end screen then waits for the player.
    EXPECT_EQ(platform.told, std::vector<std::string>{"end of the replay: count 0020; your turn"});
    EXPECT_GE(platform.real_us, watching.real_us + 401 * SECOND);
}

// Keys typed during a replay go nowhere: the replay ends at its end screen, as recorded, and
// the end screen waits for the player's own key, not for those.
TEST(WindowLoop, KeysTypedDuringAReplayDoNotReachTheGame) {
    play_visit({});
    const replay::Game recorded = platform.games.at(0);
    Platform watching;
    watching.catches = 0;
    for (const pc::KeyName key : {pc::KeyName::H, pc::KeyName::E, pc::KeyName::P})
        watching.events.push_back({watching.real_us + 5 * SECOND, key});
    play_visit(watching, recorded);
    EXPECT_EQ(platform.told, std::vector<std::string>{"end of the replay: count 0020; your turn"});
    EXPECT_GE(platform.real_us, watching.real_us + 401 * SECOND) << "the end screen waited";
    EXPECT_TRUE(platform.games.empty());
}

// After a replay at 8 times its pace, the player's own game runs at the game's pace.
TEST(WindowLoop, AfterAFastReplayThePlayersGameRunsAtItsOwnPace) {
    play_visit({});
    const replay::Game recorded = platform.games.at(0);
    Platform watching;
    watching.catches = 3;
    const std::uint64_t played_from = watching.real_us + 200 * SECOND;
    watching.events = {{played_from - SECOND, pc::KeyName::H}, {played_from, pc::KeyName::P}};
    play_visit(watching, recorded, 8);
    ASSERT_EQ(platform.games.size(), 1u) << "the player's game";
    EXPECT_EQ(platform.games[0].final_count, 3);
    std::vector<Shown> game;
    for (const Shown& shown : platform.shown)
        if (shown.real_us > played_from && shown.real_us < played_from + 199 * SECOND)
            game.push_back(shown);
    ASSERT_GT(game.size(), 20u);
    for (std::size_t i = 1; i < game.size(); ++i)
        EXPECT_EQ(game[i].real_us - game[i - 1].real_us, game[i].pc_us - game[i - 1].pc_us)
            << "frame " << i;
}

// Keys typed ahead during play ("h", then "p") lead home and into the next game at the end
// screen, at once: each game is its own, kept with its own count, and plays back by itself.
TEST(WindowLoop, KeysTypedAheadLeaveEachGameItsOwn) {
    Platform ahead;
    for (const pc::KeyName key : {pc::KeyName::H, pc::KeyName::P})
        ahead.events.push_back({ahead.real_us + 5 * SECOND, key});
    play_visit(ahead);
    const Platform played = platform;
    ASSERT_EQ(played.games.size(), 2u);
    for (const replay::Game& game : played.games) {
        EXPECT_EQ(game.final_count, 20);
        EXPECT_EQ(game.keys_typed.size(), 1u) << "the start key; those typed ahead are the next's";
        Platform watching;
        watching.catches = 0;
        play_visit(watching, game);
        EXPECT_EQ(platform.told,
                  std::vector<std::string>{"end of the replay: count 0020; your turn"});
    }
}

// A file whose game cannot be the recorded one does not check out, even when what it says of
// the screens is right: here the start key made "e", and the program ends at once.
TEST(WindowLoop, AReplayTheProgramEndsDoesNotCheckOut) {
    play_visit({});
    replay::Game hostile = platform.games.at(0);
    hostile.keys_typed[0] = {0, 'e', 0x12};
    Platform watching;
    play_visit(watching, hostile, 1, core::EXIT_NOT_THE_RECORDED_GAME);
    EXPECT_EQ(platform.told, std::vector<std::string>{"the replay went its own way at frame 2 (it "
                                                      "ended at 0000): the program ended"});
}

} // namespace

namespace {

// A pad's stick steers the bucket on the PC's clock: at full push 320 columns a second of play,
// as far as the edge, and not at all while the game stands still.
TEST(WindowLoop, APadsStickSteersOnThePcsClock) {
    Platform pad;
    pad.hand = false;
    const std::uint64_t play = pad.real_us + 3 * SECOND; // the game's first frames are shown
    pad.events = {{play, {}, {}, 1.0},
                  {play + 200 * MS, {}, core::PauseEvent::HIDDEN, {}},
                  {play + 5 * SECOND, {}, core::PauseEvent::SHOWN, {}},
                  {play + 5 * SECOND + 300 * MS, {}, {}, 0.0}};
    play_visit(pad);
    ASSERT_EQ(platform.games.size(), 1u);
    const std::vector<std::uint16_t>& columns = platform.games[0].columns;
    ASSERT_GT(columns.size(), 20u);
    EXPECT_EQ(columns.front(), 160);
    // Half a second of play at full push: 160 columns, and the edge is as far as it goes.
    EXPECT_EQ(*std::max_element(columns.begin(), columns.end()), 319);
    const auto moving = std::count_if(columns.begin() + 1, columns.end(), [&](std::uint16_t c) {
        return c > columns.front() && c < 319;
    });
    EXPECT_GE(moving, 3) << "frames on the way, at a frame's steering each";
    EXPECT_LE(moving, 5) << "160 columns at 35 a frame";
}

} // namespace
