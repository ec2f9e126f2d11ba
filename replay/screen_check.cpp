#include "replay/screen_check.hpp"

#include <algorithm>

namespace replay {
namespace {

constexpr std::uint32_t FNV_PRIME = 16777619u;

std::uint32_t hashed(std::uint32_t hash, std::uint8_t byte) {
    return (hash ^ byte) * FNV_PRIME;
}

// The screen that ends group `group` (from 0) of a game of `frames` screens.
std::uint32_t group_end(std::size_t group, std::uint32_t frames) {
    return std::uint32_t(std::min<std::uint64_t>((group + 1) * CHECKPOINT_FRAMES, frames));
}

} // namespace

void ScreenCheck::add(const std::array<std::uint8_t, pc::SCREEN_BYTES>& video,
                      const pc::ColourTable& colours) {
    std::uint32_t hash = hash_;
    for (const std::uint8_t byte : video) hash = hashed(hash, byte);
    for (const pc::Colour& colour : colours)
        hash = hashed(hashed(hashed(hash, colour.red), colour.green), colour.blue);
    hash_ = hash;
    if (frames_++ % CHECKPOINT_FRAMES == 0) checkpoints_.push_back(0); // a group begins
    checkpoints_.back() = std::uint8_t(hash & 0xFF);
}

std::optional<std::uint32_t> first_difference(const Game& recorded, const Game& played) {
    const std::size_t groups = std::max(recorded.checkpoints.size(), played.checkpoints.size());
    for (std::size_t group = 0; group < groups; ++group) {
        const std::uint32_t end = group_end(group, recorded.frames);
        // Past the shorter game's last screen the groups hold different screens: the frames
        // below tell that.
        if (end != group_end(group, played.frames)) break;
        if (group >= recorded.checkpoints.size() || group >= played.checkpoints.size() ||
            recorded.checkpoints[group] != played.checkpoints[group])
            return end;
    }
    if (recorded.frames != played.frames) return std::min(recorded.frames, played.frames) + 1;
    if (recorded.screens_hash != played.screens_hash || recorded.final_count != played.final_count)
        return recorded.frames;
    return std::nullopt;
}

} // namespace replay
