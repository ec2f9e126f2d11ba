#pragma once
// The games a desktop program keeps: the last KEPT_GAMES it played and its best, in the
// player's replays folder ($XDG_DATA_HOME/orchard/replays, else ~/.local/share/orchard/replays),
// named after the program and the time as captures are, "<program>-best.orchard-replay" for
// the best. Two copies of the program may keep games in the same folder at once: no game of
// either is lost, and the best never goes down.
#include "machine/words.hpp"
#include "replay/replay_file.hpp"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

inline constexpr int KEPT_GAMES = 20;

// The player's replays folder, empty without a home.
std::filesystem::path replays_folder();

class ReplayShelf {
  public:
    ReplayShelf(std::string program, std::filesystem::path folder);
    // The best count this program's player reached, as this shelf last knew it.
    std::optional<WORD> best() const { return best_; }
    std::filesystem::path best_file() const;
    // Keeps a game played to its end at the local time `when`: its file, the oldest beyond
    // KEPT_GAMES removed, and as the best when it is better than the best kept (read again
    // now: another copy of the program may have kept one meanwhile). Gives what the player is
    // told: the count and the best, and, the first time one cannot be written, why.
    std::string keep(const replay::Game& game, std::time_t when);

  private:
    // A game of this program's, by its file's name (not the best's, nor another program's).
    bool is_game_file(const std::string& name) const;
    bool make_folder(std::string& why);
    bool write_game(const std::vector<std::uint8_t>& bytes, std::time_t when, std::string& why);
    // Keeps the game as the best if it is better than the best before it (which it gives);
    // false when it is and cannot be.
    bool keep_if_best(const replay::Game& game, const std::vector<std::uint8_t>& bytes,
                      std::optional<WORD>& best_before, std::string& why);
    std::optional<WORD> best_kept() const;
    void remove_the_oldest();

    std::string program_;
    std::filesystem::path folder_;
    std::optional<WORD> best_;
    bool told_cannot_write_ = false;
};

} // namespace desktop
