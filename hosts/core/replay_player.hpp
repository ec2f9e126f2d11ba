#pragma once
// A recorded game played again: at the program's first key wait the PC is put as it was when
// the game's start key was read (its time of day, its clocks' last reads) and the keys then in
// its buffer typed; then each reading of the pointer gets the column it had, and each key is
// typed at its moment on the PC's clock. The game ends where the recorded one ended, at the
// end screen's key wait, with every column read and every key typed: there what was shown is
// checked against what the file says was. A game that ends anywhere else (a key read after the
// start key's, the pointer read once more than recorded, the program's exit) went its own way,
// whatever the file says of its screens.
#include "hosts/core/game_keeper.hpp"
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
    // at its start and its first keys typed: true, the wait is over. In play the game ends
    // here: false, the program waits as it would.
    bool key_wait(pc::Hardware& pc, PcClock& clock);
    // The program takes a key from the buffer: the first in play is the start key, and any
    // other ends the game.
    void key_read(const pc::Hardware& pc);
    // Types the keys that are due by the PC's clock now.
    void type_due(std::uint64_t pc_now_us);
    // The moment on the PC's clock at which the next key is due, if one is.
    std::optional<std::uint64_t> next_key_us() const;
    // The column for the program's next reading of the pointer. A game that reads it more
    // often than the recorded one went its own way: it ends there.
    WORD pointer_read(const pc::Hardware& pc);
    // A complete new screen was shown.
    void shown(const pc::Hardware& pc);
    // The program ended, or the run was stopped, before the game's end: it ends here.
    void cut_off(const pc::Hardware& pc);

    // Once ended: how the game went, as the recorded one does (frames, final count).
    std::uint32_t frames() const { return played_.frames; }
    WORD final_count() const { return played_.final_count; }
    // Once ended: the frame (counted from 1) at which the game first differed from the
    // recorded one, or nothing when it is the same game.
    std::optional<std::uint32_t> went_wrong_at() const { return went_wrong_at_; }

  private:
    // The game ends; at_its_end: where a recorded game ends, a key wait.
    void end(const pc::Hardware& pc, bool at_its_end);

    replay::Game game_;
    Phase phase_ = Phase::BEFORE;
    std::uint64_t started_pc_us_ = 0;
    std::size_t next_key_ = 0, next_column_ = 0;
    bool start_key_read_ = false;
    replay::ScreenCheck check_;
    CountSeen count_;
    replay::Game played_;
    std::optional<std::uint32_t> went_wrong_at_;
};

// The exit code of a program that played a replay which went its own way.
inline constexpr int EXIT_NOT_THE_RECORDED_GAME = 1;

// One line for a game played back: "orchard: started 10:20:30.40, 5454 frames, count 0387",
// and when it is not the recorded game, at which frame it went wrong.
std::string replay_verdict(const std::string& program, const ReplayPlayer& player);

} // namespace core
