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
        return recorder_.ok();
    }
    const std::int64_t due = due_cs(at_us);
    if (due >= SHORTEST_DELAY_CS) {
        if (held_ && !recorder_.add(*held_, int(held_cs_))) return false;
        if (!held_) held_ = std::make_unique<Frame>();
        std::swap(held_, pending_);
        held_cs_ = due;
        given_cs_ += due;
    }
    *pending_ = frame;
    return recorder_.ok();
}

bool GifPacer::finish(std::int64_t at_us) {
    if (!pending_) return recorder_.ok();
    const std::int64_t due = due_cs(at_us);
    bool added = true;
    if (held_ && due < SHORTEST_DELAY_CS) { // the last screen's moment goes to the one before
        added = recorder_.add(*held_, int(held_cs_ + due));
    } else {
        if (held_) added = recorder_.add(*held_, int(held_cs_));
        added = added && recorder_.add(*pending_, int(std::max(due, SHORTEST_DELAY_CS)));
    }
    held_.reset();
    pending_.reset();
    return added;
}

} // namespace capture
