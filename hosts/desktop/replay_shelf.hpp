#pragma once
// The games a desktop program keeps: the last KEPT_GAMES it played and its best, in the
// player's replays folder ($XDG_DATA_HOME/orchard/replays, else ~/.local/share/orchard/replays),
// named after the program and the time as captures are, "<program>-best.orchard-replay" for
// the best.
#include "machine/words.hpp"
#include "replay/replay_file.hpp"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

inline constexpr int KEPT_GAMES = 20;

// The player's replays folder, empty without a home.
std::filesystem::path replays_folder();

class ReplayShelf {
  public:
    ReplayShelf(std::string program, std::filesystem::path folder);
    // The best count this program's player ever reached, if a game was kept.
    std::optional<WORD> best() const { return best_; }
    std::filesystem::path best_file() const;
    // Keeps a game played to its end at the local time `when`: its file, the oldest beyond
    // KEPT_GAMES removed, and as the best when it is. Gives what the player is told: the count
    // and the best, and, the first time one cannot be written, why.
    std::string keep(const replay::Game& game, std::time_t when);

  private:
    bool write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
               std::string& why);
    void remove_the_oldest();

    std::string program_;
    std::filesystem::path folder_;
    std::optional<WORD> best_;
    bool told_cannot_write_ = false;
};

} // namespace desktop
