#include "capture/capture.hpp"

#include <algorithm>

namespace capture {
namespace {

// Viewers show a shorter delay as a tenth of a second.
constexpr std::int64_t SHORTEST_DELAY_CS = 2;
constexpr std::int64_t US_PER_CS = 10'000;

} // namespace

std::int64_t GifPacer::due_cs(std::int64_t at_us) const {
    // The hundredths from the first screen to at_us, to the nearest, less those given out.
    return (at_us - start_us_ + US_PER_CS / 2) / US_PER_CS - given_cs_;
}

bool GifPacer::show(const Frame& frame, std::int64_t at_us) {
    if (!pending_) {
        start_us_ = at_us;
        pending_ = std::make_unique<Frame>(frame);
        return writer_.ok();
    }
    const std::int64_t due = due_cs(at_us);
    if (due >= SHORTEST_DELAY_CS) {
        if (held_ && !writer_.add(*held_, int(held_cs_))) return false;
        if (!held_) held_ = std::make_unique<Frame>();
        std::swap(held_, pending_);
        held_cs_ = due;
        given_cs_ += due;
    }
    *pending_ = frame;
    return writer_.ok();
}

bool GifPacer::finish(std::int64_t at_us) {
    if (!pending_) return writer_.ok();
    // The screen shown last is the one the recording ends on, however soon after it the
    // recording stops: it goes in for at least a viewer's shortest delay, taking what it lacks
    // from the screen before while that one keeps its own, else taking that one's place.
    std::int64_t last_cs = due_cs(at_us);
    bool added = true;
    if (held_) {
        std::int64_t before_cs = held_cs_;
        if (const std::int64_t lacking = SHORTEST_DELAY_CS - last_cs; lacking > 0) {
            const bool before_keeps = before_cs - lacking >= SHORTEST_DELAY_CS;
            before_cs = before_keeps ? before_cs - lacking : 0;
            last_cs = before_keeps ? SHORTEST_DELAY_CS : last_cs + held_cs_;
        }
        if (before_cs > 0) added = writer_.add(*held_, int(before_cs));
    }
    added = added && writer_.add(*pending_, int(std::max(last_cs, SHORTEST_DELAY_CS)));
    held_.reset();
    pending_.reset();
    return added;
}

} // namespace capture
