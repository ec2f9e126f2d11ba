#pragma once
// Every game played, from the key that started it to the end screen, kept as a replay: what
// the PC was given (its time of day at the start, the keys in its buffer then, the pointer's
// column at each reading) and the check of what it showed (the screens, the final count).
//
// A host tells the keeper what happens at its calls. A game begins at the last key read
// before the pointer is read, and ends at the next key the program waits for or reads: the end
// screen's, however the keys came. The program reads no key during play: keys typed then wait
// in the buffer for the end screen and what follows it. They belong to what follows, not to the
// game, and its file leaves them out, as it leaves out any key still in the buffer at its end.
// So a game plays back the same whether the player waited for the end screen or typed ahead,
// and its keys are those its start found in the buffer, all at the start's moment.
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"
#include "replay/screen_check.hpp"

#include <cstdint>
#include <optional>

namespace core {

// The count a recorded or played game ended with: the end screen's, or (when the game was cut
// off before its end screen) the last one shown during play.
class CountSeen {
  public:
    void shown(const pc::Hardware& pc);
    // The count as the game ends.
    WORD at_end(const pc::Hardware& pc) const;

  private:
    WORD last_ = 0;
};

class GameKeeper {
  public:
    explicit GameKeeper(replay::KeyTable key_table) : key_table_(key_table) {}
    // The program takes the first key of the buffer at the PC's time of day given; played_at_s
    // is the wall clock, for lists of games. A game in play ends here (its end screen read a
    // key typed ahead); the key may be the next game's start key.
    std::optional<replay::Game> key_read(const pc::Hardware& pc, std::uint64_t time_of_day_us,
                                         std::int64_t played_at_s);
    // The program waits for a key: the game in play, if one is, ended with that screen.
    std::optional<replay::Game> key_wait_began(const pc::Hardware& pc);
    // The program read the pointer's column.
    void pointer_read(WORD column);
    // A complete new screen was shown.
    void shown(const pc::Hardware& pc);

  private:
    std::optional<replay::Game> ended(const pc::Hardware& pc);

    replay::KeyTable key_table_;
    bool open_ = false;
    replay::Game game_;
    replay::ScreenCheck check_;
    CountSeen count_;
};

} // namespace core
