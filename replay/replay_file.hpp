#pragma once
// The replay file (.orchard-replay): one game as the host kept it, what it typed and where
// the pointer was, with the check of what the screens showed. The game keeper writes it with
// encode; playback and the checker read it with decode, which refuses any file it cannot trust.
// The layout, byte by byte, is in docs/replay-format.md; in the code it is one list of the
// body's fields that the writer and the reader both walk (replay_file.cpp).
//
// Versions. A file says the version of its layout after the magic. The writer writes only
// VERSION; the reader reads every version from 1 to VERSION, each as it was laid out, so that a
// game kept by any release plays in every later one (tests/replay_pins holds a file of each
// version, read as it was written). A layout once released never changes: a field added, or a
// code of the columns changed, is a new version, its fields after the old ones. A file of a
// newer version than this reader is refused, and says which ("made by a newer version of the
// game (version 2)"); version 0 is no version (damaged). What a version's game means (the keys,
// the pointer's columns, the screens' check) stays what it meant, since the game it records
// never changes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace replay {

// The file's first bytes, without the array's ending zero. An array, not a view of a literal:
// a literal may be copied in each source that names it, and a view's ends then need not meet.
inline constexpr char MAGIC[] = "ORCHARD-REPLAY";
inline constexpr std::size_t MAGIC_BYTES = sizeof MAGIC - 1;
inline constexpr std::uint8_t VERSION = 1;         // the layout this reader writes
inline constexpr std::size_t MOST_BYTES = 1 << 20; // a larger file is refused unread
inline constexpr std::uint64_t DAY_US = 86'400'000'000;
inline constexpr std::uint16_t MOST_COLUMN = 319;
inline constexpr std::uint16_t MOST_COUNT = 9999;

// The program that was played: "orchard" takes either case, "orchard-lower" lowercase only.
enum class KeyTable : std::uint8_t { EITHER_CASE = 0, LOWER_CASE = 1 };

struct TimedKey {        // a key typed into the PC's keyboard buffer
    std::uint64_t at_us; // the PC's clock, microseconds after the start key (0 for the start key)
    std::uint8_t character, scan; // as the BIOS stores it
    bool operator==(const TimedKey&) const = default;
};

struct Game {
    KeyTable key_table = KeyTable::EITHER_CASE;
    std::int64_t played_at_s = 0; // wall clock when the game began, seconds since 1970 (for lists)
    std::uint64_t start_time_of_day_us = 0; // the PC's time of day as the start key was typed,
                                            // 0 to DAY_US - 1
    std::uint32_t last_tick_read = 0, last_hundredth_read = 0; // the PC's last clock reads then
                                                               // (UINT32_MAX: none yet)
    std::vector<TimedKey> keys_typed;   // the start key first, then each key typed, by moment
                                        // (non-decreasing)
    std::vector<std::uint16_t> columns; // the pointer's column (0 to 319) at each reading, in order
    // the check of the result
    std::uint32_t frames = 0;              // screens shown from the start key to the end
    std::uint16_t final_count = 0;         // the count the end screen shows, 0 to 9999
    std::uint32_t screens_hash = 0;        // ScreenCheck's hash over all those screens
    std::vector<std::uint8_t> checkpoints; // ScreenCheck's checkpoints, one per CHECKPOINT_FRAMES
                                           // screens begun
    bool operator==(const Game&) const = default;
};

// Why the game breaks the file's limits, in a few plain words ("a column past 319"), or empty
// when it keeps them all. The game keeper may ask before it writes; decode asks of every game read.
std::string game_fault(const Game& game);

// The file's bytes for a game that keeps the limits; nothing (an empty file, which no reader
// takes) for one with a fault. The same game always gives the same bytes.
std::vector<std::uint8_t> encode(const Game& game);

// The game in bytes, or why not in a few plain words that fit after "FILE: ": "empty",
// "larger than 1 MB", "not a replay file", "cut short", "damaged", "damaged (WHY)" for a file
// whole but with a field beyond its limits, "made by a newer version of the game (version 7)".
// Never throws and never reads out of bounds; what it allocates is at most 16 bytes for each
// byte of the file, whatever the bytes say. A file it takes encodes back to the same bytes.
struct Decoded {
    std::optional<Game> game;
    std::string error; // empty when there is a game
};
Decoded decode(std::span<const std::uint8_t> bytes);

} // namespace replay
