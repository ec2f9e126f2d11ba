// The replay file, by its bytes: what is written reads back as the same game, a game of ten
// minutes stays small, and every kind of bad file is refused with the words a player is shown.
// The check of the screens, by where two games part.
#include "fuzz/replay_harness.hpp"
#include "replay/replay_file.hpp"
#include "replay/screen_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using replay::Game;

// Checkpoints as many as the screens need, of no meaning: the file keeps them as they are.
std::vector<std::uint8_t> some_checkpoints(std::uint32_t frames) {
    std::vector<std::uint8_t> checkpoints(replay::checkpoints_for(frames));
    for (std::size_t n = 0; n < checkpoints.size(); ++n) checkpoints[n] = std::uint8_t(n * 37 + 11);
    return checkpoints;
}

// A game with a little of everything at its edges: both ends of the screen, jumps across it,
// keys with and without characters, clocks read and not.
Game rich_game(replay::KeyTable key_table) {
    Game game;
    game.key_table = key_table;
    game.played_at_s = key_table == replay::KeyTable::LOWER_CASE ? -86'400 : 1'717'000'000;
    game.start_time_of_day_us = replay::DAY_US - 1;
    game.last_tick_read = key_table == replay::KeyTable::LOWER_CASE ? 0xFFFFFFFFu : 0x0017FFFFu;
    game.last_hundredth_read = 0xFFFFFFFEu;
    game.keys_typed = {{0, 'p', 0x19}, {0, 'P', 0x19}, {1, 0, 0x4B}, {99'000'000'000, 0xFF, 0xFF}};
    game.columns = {0, 319, 319, 0,   0,   1,   3,   6,   10,  15,  9,   1,
                    0, 160, 161, 162, 163, 155, 147, 139, 319, 318, 316, 313};
    game.frames = 33;
    game.final_count = 9999;
    game.screens_hash = 0xDEADBEEF;
    game.checkpoints = some_checkpoints(game.frames);
    return game;
}

// A player's hand over ten minutes of play, 5454 readings at about 9 a second: it rests a
// while (5 to 35 readings, half a second to four), then steers the bucket toward where an apple
// will fall (anywhere from column 0 to 319) at 1 to 6 columns a reading, a speed that one
// reading in four picks up or slows by one; one move in ten is a quick flick straight there.
// The numbers are the engine's own, not a std distribution's (each library draws those its own
// way), so that the hand is the same wherever the test runs.
std::vector<std::uint16_t> hand_columns(std::size_t readings) {
    std::mt19937 engine(20240601);
    const auto below = [&engine](int n) { return int(engine() % unsigned(n)); };
    std::vector<std::uint16_t> columns;
    int column = 160;
    const auto reach = [&](int to) {
        column = to;
        if (columns.size() < readings) columns.push_back(std::uint16_t(column));
    };
    while (columns.size() < readings) {
        for (int rest = 5 + below(31); rest > 0; --rest) reach(column);
        const int target = below(320);
        if (below(10) == 0) {
            reach(target);
            continue;
        }
        for (int speed = 1 + below(6); column != target && columns.size() < readings;) {
            if (below(4) == 0) speed = std::clamp(speed + (below(2) ? 1 : -1), 1, 6);
            const int step = std::min(speed, std::abs(target - column));
            reach(column + (target > column ? step : -step));
        }
    }
    return columns;
}

Game ten_minute_game() {
    Game game;
    game.played_at_s = 1'717'000'000;
    game.start_time_of_day_us = 45'296'789'012; // 12:34:56.789012
    game.last_tick_read = 823'709;
    game.last_hundredth_read = 0xFFFFFFFFu;
    game.keys_typed = {{0, 'p', 0x19}, {212'345'678, 0, 0x45}, {231'000'000, 0, 0x45}};
    game.columns = hand_columns(5454);
    game.frames = 5454;
    game.final_count = 412;
    game.screens_hash = 0x1234ABCD;
    game.checkpoints = some_checkpoints(game.frames);
    return game;
}

std::string error_of(const Bytes& bytes) {
    return replay::decode(bytes).error;
}

TEST(ReplayFile, RichGamesComeBackAsWritten) {
    for (const replay::KeyTable key_table :
         {replay::KeyTable::EITHER_CASE, replay::KeyTable::LOWER_CASE}) {
        const Game game = rich_game(key_table);
        const Bytes file = replay::encode(game);
        ASSERT_GT(file.size(), 15u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 15), std::string("ORCHARD-REPLAY\x01"));
        const replay::Decoded read = replay::decode(file);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.game, game);
    }
    const Game nothing;
    EXPECT_EQ(replay::decode(replay::encode(nothing)).game, nothing);
}

TEST(ReplayFile, TenMinutesOfAHandTakeAtMost3KB) {
    const Game game = ten_minute_game();
    const Bytes file = replay::encode(game);
    EXPECT_EQ(replay::decode(file).game, game);
    EXPECT_LE(file.size(), 3u * 1024);
    RecordProperty("bytes", int(file.size()));
    std::printf("ten minutes of play in %zu bytes, the columns and their count in %zu\n",
                file.size(),
                file.size() - replay::encode([&] {
                                  Game without = game;
                                  without.columns.clear();
                                  return without;
                              }())
                                  .size());
}

// A file's body as the writer lays it out, its fields in groups that a row may change one of;
// by default a game of nothing, which reads.
struct Body {
    Bytes head{0, 0, 0, 0, 0}; // key table, played at, time of day, tick and hundredth read
    Bytes keys{0};             // how many, then each: moment after the one before, character, scan
    Bytes columns{0};          // how many, then their bits
    Bytes result{0, 0, 0, 0, 0, 0, 0}; // frames, the count, the hash (4 bytes), checkpoints
    Bytes bytes() const {
        Bytes all = head;
        for (const Bytes* part : {&keys, &columns, &result})
            all.insert(all.end(), part->begin(), part->end());
        return all;
    }
};

Bytes varint(std::uint64_t value) {
    Bytes bytes;
    for (; value >= 0x80; value >>= 7) bytes.push_back(std::uint8_t(value | 0x80));
    bytes.push_back(std::uint8_t(value));
    return bytes;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Body with(std::function<void(Body&)> change) {
    Body body;
    change(body);
    return body;
}

Bytes sealed(const Body& body) {
    return fuzz::sealed_replay(body.bytes());
}

// The file with its body's length said as `length`, and its check made right again: as a
// careless or a hostile writer might make it.
Bytes with_body_length(const Bytes& file, std::uint64_t length) {
    std::size_t at = replay::MAGIC_BYTES + 1;
    while (file[at] & 0x80) ++at;
    Bytes changed(file.begin(), file.begin() + std::ptrdiff_t(replay::MAGIC_BYTES + 1));
    changed = concat(changed, varint(length));
    changed.insert(changed.end(), file.begin() + std::ptrdiff_t(at + 1), file.end() - 4);
    std::uint32_t crc = 0xFFFFFFFFu; // CRC-32, bit by bit
    for (const std::uint8_t byte : changed) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int byte = 0; byte < 4; ++byte) changed.push_back(std::uint8_t(crc >> (8 * byte)));
    return changed;
}

// The body's length is what it says, neither more nor less: a file that reads is written back
// as the same bytes.
TEST(ReplayFile, TheBodysLengthIsExactlyWhatItSays) {
    const Bytes good = replay::encode(rich_game(replay::KeyTable::EITHER_CASE));
    const std::size_t body = good.size() - replay::MAGIC_BYTES - 1 - 1 - 4;
    ASSERT_LT(body, 128u) << "its length in one byte";
    EXPECT_EQ(with_body_length(good, body), good);
    struct Row {
        std::uint64_t length;
        const char* error;
    };
    for (const Row& row : {Row{body - 9, "damaged"}, Row{body - 1, "damaged"}, Row{0, "damaged"},
                           Row{body + 1, "cut short"}, Row{body + 200, "cut short"}})
        EXPECT_EQ(error_of(with_body_length(good, row.length)), row.error) << row.length;
}

TEST(ReplayFile, EveryBadFileIsRefusedWithItsWords) {
    const Bytes good = replay::encode(rich_game(replay::KeyTable::LOWER_CASE));
    const auto changed = [&good](std::size_t at, std::uint8_t to) {
        Bytes bytes = good;
        bytes[at] = to;
        return bytes;
    };
    std::mt19937 engine(7);
    Bytes garbage(good.size());
    for (std::uint8_t& byte : garbage) byte = std::uint8_t(engine());
    Bytes larger = good;
    larger.resize(replay::MOST_BYTES + 1);
    // the magic, the version, the body's right length and garbage for the body and its check
    Bytes garbage_body(good.begin(), good.begin() + 17);
    garbage_body.insert(garbage_body.end(), garbage.begin() + 17, garbage.end());
    struct Row {
        const char* name;
        Bytes bytes;
        std::string error; // empty: it reads
    };
    const Row rows[] = {
        {"nothing", {}, "empty"},
        {"three bytes", {1, 2, 3}, "not a replay file"},
        {"the magic's start", {'O', 'R', 'C'}, "cut short"},
        {"another magic", changed(3, 'h'), "not a replay file"},
        {"garbage of the right length", garbage, "not a replay file"},
        {"a garbage body", garbage_body, "damaged"},
        {"a newer version", changed(14, 7), "made by a newer version of the game (version 7)"},
        {"version 0", changed(14, 0), "damaged"},
        {"larger than the most", larger, "larger than 1 MB"},
        {"a byte after the end", concat(good, {0}), "damaged"},
        {"a wrong check", changed(good.size() - 1, std::uint8_t(good.back() ^ 0x80)), "damaged"},
        // the check right, the body as a faulty writer might lay it out
        {"a game of nothing", sealed({}), ""},
        {"column 319", sealed(with([](Body& b) {
             b.columns = {1, 0xF9, 0xF8};
         })),
         ""},
        {"column 320, by a jump", sealed(with([](Body& b) {
             b.columns = {1, 0xFA, 0x00};
         })),
         "damaged (a column past 319)"},
        {"column 638, by the same step again", sealed(with([](Body& b) {
             b.columns = {2, 0xF9, 0xF8};
         })),
         "damaged (a column past 319)"},
        {"column -1", sealed(with([](Body& b) {
             b.columns = {1, 0xA0};
         })),
         "damaged"},
        {"a bit set past the columns", sealed(with([](Body& b) {
             b.columns = {1, 0xF9, 0xF9};
         })),
         "damaged"},
        {"3 columns on, by a step", sealed(with([](Body& b) {
             b.columns = {1, 0xE2};
         })),
         ""},
        {"3 columns on, by a jump", sealed(with([](Body& b) {
             b.columns = {1, 0xF0, 0x18};
         })),
         "damaged"},
        {"more columns than bits", sealed(with([](Body& b) {
             b.columns = {9, 0x00};
         })),
         "damaged"},
        {"a trillion columns", sealed(with([](Body& b) { b.columns = varint(1ull << 40); })),
         "damaged"},
        {"a trillion keys", sealed(with([](Body& b) { b.keys = varint(1ull << 40); })), "damaged"},
        {"a key without its scan", sealed(with([](Body& b) {
             b.keys = {1, 0, 'p'};
         })),
         "damaged"},
        {"a start key after the start", sealed(with([](Body& b) {
             b.keys = {1, 5, 'p', 0x19};
         })),
         "damaged (a start key after the start)"},
        {"the third key table", sealed(with([](Body& b) { b.head[0] = 2; })),
         "damaged (an unknown key table)"},
        {"a day's time of day", sealed(with([](Body& b) {
             b.head = concat({0, 0}, concat(varint(replay::DAY_US), {0, 0}));
         })),
         "damaged (a time of day past midnight)"},
        {"a time of day written long",
         sealed(with([](Body& b) { b.head = {0, 0, 0x80, 0, 0, 0}; })), "damaged"},
        {"a wall clock past 64 bits", sealed(with([](Body& b) {
             b.head = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0};
         })),
         "damaged"},
        {"a clock read past 32 bits", sealed(with([](Body& b) {
             b.head = concat({0, 0, 0}, concat(varint(1ull << 32), {0}));
         })),
         "damaged"},
        {"count 10000", sealed(with([](Body& b) {
             b.result = concat({0}, concat(varint(10000), {0, 0, 0, 0, 0}));
         })),
         "damaged (a count past 9999)"},
        {"17 screens, 2 checkpoints",
         sealed(with([](Body& b) { b.result = {17, 0, 0, 0, 0, 0, 2, 1, 2}; })), ""},
        {"17 screens, 1 checkpoint",
         sealed(with([](Body& b) { b.result = {17, 0, 0, 0, 0, 0, 1, 1}; })),
         "damaged (checkpoints that do not match the screens)"},
        {"a byte after the checkpoints", sealed(with([](Body& b) { b.result.push_back(0); })),
         "damaged"},
        {"the body cut short", sealed(with([](Body& b) { b.result.pop_back(); })), "damaged"},
    };
    for (const Row& row : rows) EXPECT_EQ(error_of(row.bytes), row.error) << row.name;
}

TEST(ReplayFile, CutShortAtEveryLengthItIsRefused) {
    const Bytes good = replay::encode(rich_game(replay::KeyTable::EITHER_CASE));
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_EQ(error_of(Bytes(good.begin(), good.begin() + std::ptrdiff_t(length))),
                  length == 0 ? "empty" : "cut short")
            << length << " bytes";
}

// The file's start says what it is: a bit flipped there is a file of another kind or version,
// one in the body's length a file cut short or with bytes after it, one anywhere after it
// damage.
TEST(ReplayFile, OneBitFlippedAnywhereIsRefused) {
    const Bytes good = replay::encode(rich_game(replay::KeyTable::EITHER_CASE));
    const std::size_t length_bytes = good.size() - 15 - 4 < 128 ? 1 : 2;
    for (std::size_t at = 0; at < good.size(); ++at)
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bytes = good;
            bytes[at] = std::uint8_t(bytes[at] ^ (1 << bit));
            const std::string error = error_of(bytes);
            if (at < 14)
                EXPECT_EQ(error, "not a replay file") << at;
            else if (at == 14)
                EXPECT_EQ(error, bit == 0 ? "damaged"
                                          : "made by a newer version of the game (version " +
                                                std::to_string(1 + (1 << bit)) + ")");
            else if (at < 15 + length_bytes)
                EXPECT_TRUE(error == "cut short" || error == "damaged") << at << ": " << error;
            else
                EXPECT_EQ(error, "damaged") << "byte " << at << ", bit " << bit;
        }
}

TEST(ReplayFile, AGameOutsideTheLimitsIsNotWritten) {
    struct Row {
        const char* fault;
        std::function<void(Game&)> change;
    };
    const Row rows[] = {
        {"an unknown key table", [](Game& g) { g.key_table = replay::KeyTable(2); }},
        {"a time of day past midnight", [](Game& g) { g.start_time_of_day_us = replay::DAY_US; }},
        {"a start key after the start", [](Game& g) { g.keys_typed[0].at_us = 1; }},
        {"a key typed before the one before it", [](Game& g) { g.keys_typed[3].at_us = 0; }},
        {"a column past 319", [](Game& g) { g.columns.back() = 320; }},
        {"a count past 9999", [](Game& g) { g.final_count = 10000; }},
        {"checkpoints that do not match the screens", [](Game& g) { g.frames = 49; }},
    };
    for (const Row& row : rows) {
        Game game = rich_game(replay::KeyTable::EITHER_CASE);
        row.change(game);
        EXPECT_EQ(replay::game_fault(game), row.fault);
        EXPECT_TRUE(replay::encode(game).empty()) << row.fault;
    }
}

// Inputs the replay fuzzer once found to fail, replayed as tests.
TEST(ReplayFuzzRegressions, EveryKeptInputRoundTrips) {
    for (const auto& entry : std::filesystem::directory_iterator(REPLAY_REGRESSIONS_DIR)) {
        if (entry.path().filename() == "README.md") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
        std::string failure;
        EXPECT_TRUE(fuzz::replay_round_trip(bytes, failure))
            << entry.path().filename() << ": " << failure;
    }
    // and a whole game, which no kept input needs to be
    std::string failure;
    EXPECT_TRUE(fuzz::replay_round_trip(replay::encode(ten_minute_game()), failure)) << failure;
}

// ---- The check of the screens ----

using Video = std::array<std::uint8_t, pc::SCREEN_BYTES>;

// Screen `n` of a made-up game: every screen differs from the one before.
Video screen(std::uint32_t n) {
    Video video{};
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = std::uint8_t((i + n) % 251);
    return video;
}

pc::ColourTable colours() {
    pc::ColourTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {BYTE(i % 64), BYTE(i / 4 % 64), BYTE(63 - i % 64)};
    return table;
}

// A made-up game of so many screens, checked, ending at the count; `change` may alter any
// screen as it is shown.
Game checked_game(std::uint32_t frames, std::uint16_t count = 5,
                  const std::function<void(std::uint32_t, Video&, pc::ColourTable&)>& change = {}) {
    replay::ScreenCheck check;
    for (std::uint32_t n = 1; n <= frames; ++n) {
        Video video = screen(n);
        pc::ColourTable table = colours();
        if (change) change(n, video, table);
        check.add(video, table);
    }
    Game game;
    game.frames = check.frames();
    game.final_count = count;
    game.screens_hash = check.hash();
    game.checkpoints = check.checkpoints();
    return game;
}

// What the game keeper keeps must check the same in every build to come: the hash and the
// checkpoints of a known game, pinned.
TEST(ScreenCheck, AKnownGameChecksAsEver) {
    const Game game = checked_game(17);
    EXPECT_EQ(game.frames, 17u);
    EXPECT_EQ(game.screens_hash, 0x583DDD84u); // FNV-1a, as worked out apart from this code
    EXPECT_EQ(game.checkpoints, (std::vector<std::uint8_t>{0xA5, 0x84}));
    EXPECT_EQ(game.checkpoints.back(), game.screens_hash & 0xFF);
    EXPECT_EQ(replay::game_fault(game), "");
}

TEST(ScreenCheck, FirstDifferenceIsWhereTheGamesPart) {
    const Game recorded = checked_game(40);
    const auto pixel_at = [](std::uint32_t screen_number) {
        return [screen_number](std::uint32_t n, Video& video, pc::ColourTable&) {
            if (n == screen_number) video[12'345] ^= 1;
        };
    };
    struct Row {
        const char* name;
        Game played;
        std::optional<std::uint32_t> first;
    };
    const Row rows[] = {
        {"the same game", checked_game(40), std::nullopt},
        {"a pixel in screen 1", checked_game(40, 5, pixel_at(1)), 16},
        {"a pixel in screen 20", checked_game(40, 5, pixel_at(20)), 32},
        {"a pixel in screen 38 of the last group", checked_game(40, 5, pixel_at(38)), 40},
        {"a colour in screen 17",
         checked_game(40, 5,
                      [](std::uint32_t n, Video&, pc::ColourTable& table) {
                          if (n == 17) table[200].green ^= 1;
                      }),
         32},
        {"five screens more", checked_game(45), 41},
        {"twenty screens fewer", checked_game(20), 21},
        {"another count", checked_game(40, 6), 40},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(replay::first_difference(recorded, row.played), row.first) << row.name;
        EXPECT_EQ(replay::first_difference(row.played, recorded), row.first) << row.name;
    }
    Game hash_only = recorded;
    hash_only.screens_hash ^= 0x100; // the checkpoints agree, the hash does not
    EXPECT_EQ(replay::first_difference(recorded, hash_only), 40u);
    EXPECT_EQ(replay::first_difference(Game{}, Game{}), std::nullopt);
}

} // namespace
