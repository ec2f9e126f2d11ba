#pragma once
// The scripted host: runs the program in this process on a virtual clock, with keys, pointer
// positions and a start time given by a script. Tests and tools use it; it never reads the
// wall clock, so a run is fast and the same every time.
#include "hosts/core/replay_player.hpp"
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scripted {

inline constexpr std::uint64_t US_PER_SECOND = 1'000'000;

constexpr std::uint64_t time_of_day(int hours, int minutes, int seconds, int hundredths = 0) {
    return ((std::uint64_t(hours) * 60 + std::uint64_t(minutes)) * 60 + std::uint64_t(seconds)) *
               US_PER_SECOND +
           std::uint64_t(hundredths) * 10'000;
}

// Keys as bytes: each byte is one key, except that a 0 byte and the byte after it are one
// extended key (0, then its scan code).
std::vector<pc::Key> keys_from_bytes(const std::string& bytes);

struct TimedKeys {
    std::uint64_t at_us; // virtual time since the start of the run
    std::string keys;    // typed into the type-ahead buffer then, as keys_from_bytes reads them
};

struct ToneRecord {
    std::uint64_t start_us, stop_us; // virtual time since the start of the run
    WORD divisor;
    double hertz;
};

struct Script {
    // Typed one at a time, whenever the program waits for a key and none is buffered.
    std::string keys;
    // Typed at a moment, wherever the program is then (during a game, say).
    std::vector<TimedKeys> typed_at;
    // The pointer's column at each mouse read.
    std::function<WORD(const pc::Hardware&, std::uint64_t elapsed_us)> pointer_column =
        [](const pc::Hardware&, std::uint64_t) -> WORD { return 160; };
    std::uint64_t start_time_of_day_us = time_of_day(12, 0, 0);
    // Called with each complete screen, where a desktop would present it.
    std::function<void(const pc::Hardware&, std::uint64_t elapsed_us)> on_present;
    // Called with each change of the speaker's tone, where a desktop would play it.
    std::function<void(const pc::Tone&, std::uint64_t elapsed_us)> on_speaker;
    // Ends a run that would go on for ever (a game that is never lost).
    std::uint64_t stop_after_us = UINT64_MAX;
    std::uint64_t stop_after_presents = UINT64_MAX;
    // Tones are kept in the outcome; a very long run may count them itself instead.
    bool record_tones = true;
    // Each game played is kept in the outcome as a replay of that key table (none while the
    // replay below plays).
    std::optional<replay::KeyTable> record_games;
    // A recorded game, played at the program's first key wait (before any of the keys above):
    // the run ends when it does, and the outcome says how it went.
    std::optional<replay::Game> replay;
};

enum class Ending {
    TERMINATED,   // the program ended the process
    KEYS_RAN_OUT, // the program waited for a key and the script had none left
    TIME_RAN_OUT, // stop_after_us or stop_after_presents passed
    RETURNED,     // the routine run came back (a test running a single routine)
    REPLAY_ENDED, // the replay given was played to its end
};

struct Outcome {
    Ending ending;
    int exit_code; // when TERMINATED
    std::uint64_t elapsed_us;
    std::uint64_t presents;
    std::vector<ToneRecord> tones;
    std::vector<replay::Game> games;            // with record_games
    std::optional<core::ReplayPlayer> replayed; // with a replay: how it went
};

// Powers the PC on and runs program on it until it ends as one of the Endings.
Outcome run(const Script& script, const std::function<void()>& program);

} // namespace scripted
