#pragma once
// Every game played, from the key that started it to the end screen, kept as a replay: what
// the PC was given (its time of day at the start, each key with its moment, the pointer's
// column at each reading) and the check of what it showed (the screens, the final count).
//
// A host tells the recorder what happens at its calls; a game is whatever happened between a
// key wait's end and the next key wait in which the pointer was read.
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"
#include "replay/screen_check.hpp"

#include <cstdint>
#include <optional>

namespace core {

// The count a recorded or played game ended with: the end screen's, or (when keys typed
// during play took the program home at once) the last one shown during play.
class CountSeen {
  public:
    void shown(const pc::Hardware& pc);
    // The count as the program waits for a key after the game.
    WORD at_end(const pc::Hardware& pc) const;

  private:
    WORD last_ = 0;
};

class GameRecorder {
  public:
    explicit GameRecorder(replay::KeyTable keys) : keys_(keys) {}
    // A key wait ended (the program reads what was typed) at the PC's clock pc_now_us, its
    // time of day as given; played_at_s is the wall clock, for lists of games.
    void key_wait_ended(const pc::Hardware& pc, std::uint64_t pc_now_us,
                        std::uint64_t time_of_day_us, std::int64_t played_at_s);
    // The PC's buffer took the key at pc_now_us.
    void typed(pc::Key key, std::uint64_t pc_now_us);
    // The program read the pointer's column.
    void pointer_read(WORD column);
    // A complete new screen was shown.
    void shown(const pc::Hardware& pc);
    // The program waits for a key: the game since the last key wait, if one was played.
    std::optional<replay::Game> key_wait_began(const pc::Hardware& pc);

  private:
    replay::KeyTable keys_;
    bool open_ = false;
    std::uint64_t started_pc_us_ = 0;
    replay::Game game_;
    replay::ScreenCheck check_;
    CountSeen count_;
};

} // namespace core
