#pragma once
// A recorded game played again: at the program's first key wait the PC is put as it was when
// the game's start key was typed (its time of day, its clocks' last reads) and that key typed;
// then each reading of the pointer gets the column it had, and each key is typed at its moment
// on the PC's clock. The game ends at the program's next key wait, where what was shown is
// checked against what the file says was.
#include "hosts/core/game_recorder.hpp"
#include "hosts/core/pc_clock.hpp"
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"
#include "replay/screen_check.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace core {

class ReplayPlayer {
  public:
    explicit ReplayPlayer(replay::Game game) : game_(std::move(game)) {}

    enum class Phase { BEFORE, PLAYING, ENDED };
    Phase phase() const { return phase_; }
    bool playing() const { return phase_ == Phase::PLAYING; }
    const replay::Game& game() const { return game_; }

    // The program waits for a key. Before the game, the PC and its clock are put as they were
    // at its start and its first keys typed: true, the wait is over. At the game's end the
    // check is made: false, the program waits as it would.
    bool key_wait(pc::Hardware& pc, PcClock& clock);
    // Types the keys that are due by the PC's clock now.
    void type_due(std::uint64_t pc_now_us);
    // The moment on the PC's clock at which the next key is due, if one is.
    std::optional<std::uint64_t> next_key_us() const;
    // The column for the program's next reading of the pointer. A game that reads it more
    // often than the recorded one went its own way: it ends there.
    WORD pointer_read();
    // A complete new screen was shown.
    void shown(const pc::Hardware& pc);

    // Once ended: how the game went, as the recorded one does (frames, final count).
    std::uint32_t frames() const { return played_.frames; }
    WORD final_count() const { return played_.final_count; }
    // Once ended: the frame (counted from 1) at which the game first differed from the
    // recorded one, or nothing when it is the same game.
    std::optional<std::uint32_t> went_wrong_at() const { return went_wrong_at_; }

  private:
    void end(const pc::Hardware& pc);

    replay::Game game_;
    Phase phase_ = Phase::BEFORE;
    std::uint64_t started_pc_us_ = 0;
    std::size_t next_key_ = 0, next_column_ = 0;
    replay::ScreenCheck check_;
    CountSeen count_;
    replay::Game played_;
    std::optional<std::uint32_t> went_wrong_at_;
};

// One line for a game played back: "orchard: started 10:20:30.40, 5454 frames, count 0387",
// and when it is not the recorded game, at which frame it went wrong.
std::string replay_verdict(const std::string& program, const ReplayPlayer& player);

} // namespace core
