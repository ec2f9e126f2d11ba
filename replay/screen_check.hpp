#pragma once
// The check of a game's screens: the game keeper runs it over each screen the game shows and keeps
// its result in the replay file; the checker runs it again over the screens the game shows when
// played back, and the two must agree. A hash over every screen says whether they agree; a
// checkpoint every CHECKPOINT_FRAMES screens says where they first parted.
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace replay {

inline constexpr std::uint32_t CHECKPOINT_FRAMES = 16;

// The checkpoints a game of so many screens has: one for each group of CHECKPOINT_FRAMES begun.
constexpr std::size_t checkpoints_for(std::uint32_t frames) {
    return (std::size_t(frames) + CHECKPOINT_FRAMES - 1) / CHECKPOINT_FRAMES;
}

// The hash is 32-bit FNV-1a, chained from the first screen to the last over each screen's video
// bytes, then each colour register's red, green and blue. A checkpoint is the low 8 bits of the
// hash after its group's last screen so far: the last group's checkpoint follows each screen
// added to it, so that there is nothing to finish at the end of a game, however it ends.
class ScreenCheck {
  public:
    // One screen shown: one pass over its 64000 bytes and 768 colour bytes.
    void add(const std::array<std::uint8_t, pc::SCREEN_BYTES>& video,
             const pc::ColourTable& colours);
    std::uint32_t frames() const { return frames_; }
    std::uint32_t hash() const { return hash_; }
    const std::vector<std::uint8_t>& checkpoints() const { return checkpoints_; }

  private:
    std::uint32_t frames_ = 0;
    std::uint32_t hash_ = 2166136261u; // FNV-1a's offset basis: the hash of no screen
    std::vector<std::uint8_t> checkpoints_;
};

// Where a game played back first differs from the recorded one, as a count of screens from the
// start (1 the first screen): the last screen of the first group whose checkpoint differs; the
// screen after the shorter game's last when one ran longer and they agree as far as both went;
// the last screen when only the hash or the count the end screen shows differs. Nothing when
// they agree in frames, hash, checkpoints and count.
std::optional<std::uint32_t> first_difference(const Game& recorded, const Game& played);

} // namespace replay
