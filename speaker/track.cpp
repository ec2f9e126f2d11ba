/*
 * Makes samples in runs between switches: the generator keeps one state up to the next switch's
 * sample, then takes the new one. A switch due just at the end of a piece stays queued for the
 * next call, so cuts change nothing.
 */
#include "speaker/track.hpp"

#include <algorithm>

namespace speaker {

// Rounds up, so a moment between two samples belongs to the later one. The early return also keeps
// the unsigned subtraction from wrapping.
std::uint64_t Track::sample_at(std::uint64_t pc_us) const {
    if (pc_us <= from_us_) return 0;
    constexpr std::uint64_t US = 1'000'000;
    return ((pc_us - from_us_) * std::uint64_t(RATE) + US - 1) / US;
}

void Track::render_until(std::uint64_t to_us, std::vector<float>& out) {
    const std::uint64_t end = sample_at(to_us);
    while (made_ < end) {
        const std::uint64_t next = pending_.empty() ? end : sample_at(pending_.front().pc_us);
        // Of several switches due at the same sample, the last one wins.
        if (next <= made_) {
            generator_.set(pending_.front().sounding, pending_.front().hertz);
            pending_.pop_front();
            continue;
        }
        const std::uint64_t until = std::min(next, end);
        const std::size_t at = out.size();
        out.resize(at + std::size_t(until - made_));
        generator_.generate(out.data() + at, std::size_t(until - made_));
        made_ = until;
    }
}

std::vector<float> render(std::span<const Switch> switches, std::uint64_t from_us,
                          std::uint64_t to_us) {
    Track track(from_us);
    for (const Switch& change : switches) track.switched(change);
    std::vector<float> samples;
    track.render_until(to_us, samples);
    return samples;
}

} // namespace speaker
