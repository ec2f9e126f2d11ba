#pragma once
// The games of a run: each one played recorded, and a replay given played back first. Both
// hosts of the PC (the window loop and the scripted host) hand it what they hear at the same
// points, so that a game recorded on one plays back on the other as the same game. While a
// replay plays nothing is recorded: the replay is kept already, and the player's turn comes
// after it.
#include "hosts/core/game_keeper.hpp"
#include "hosts/core/pc_clock.hpp"
#include "hosts/core/replay_player.hpp"
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"

#include <cstdint>
#include <optional>

namespace core {

// What came of one of the host's calls, for the host to act on.
struct DeckNews {
    std::optional<replay::Game> game_over; // a game played to its end: keep it
    bool replay_started = false;           // the replay's start keys are typed: the wait is over
    bool replay_ended = false;             // the replay ended here (player() says how it went)
};

class ReplayDeck {
  public:
    // Records the games of that key table (none: none are recorded); plays the replay first.
    ReplayDeck(std::optional<replay::KeyTable> record, std::optional<replay::Game> replay);

    // A replay was given and has not ended: the keys and the pointer the game reads are its.
    bool replaying() const;
    const std::optional<ReplayPlayer>& player() const { return player_; }

    // A complete new screen was shown.
    void shown(const pc::Hardware& pc);
    // The PC's clock stepped to pc_now_us: the replay's keys due by then are typed.
    void clock_stepped(std::uint64_t pc_now_us);
    // The program waits for a key.
    DeckNews key_wait(pc::Hardware& pc, PcClock& clock);
    // The program takes a key from the buffer; played_at_s is the wall clock, for lists.
    DeckNews key_read(const pc::Hardware& pc, const PcClock& clock, std::int64_t played_at_s);
    // The program reads the pointer: during a replay the column it had (news may say the
    // replay ended there); else nothing, and the host gives the column it reads to pointer_read.
    std::optional<WORD> replay_column(const pc::Hardware& pc, DeckNews& news);
    void pointer_read(WORD column);
    // The program ended: a replay still playing ended with it, before its end.
    DeckNews program_ended(const pc::Hardware& pc);

  private:
    std::optional<GameKeeper> keeper_;
    std::optional<ReplayPlayer> player_;
};

} // namespace core
