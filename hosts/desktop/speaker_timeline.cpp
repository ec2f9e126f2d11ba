#include "hosts/desktop/speaker_timeline.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

void SpeakerTimeline::switched(std::int64_t at_us, bool sounding, double hertz) {
    pending_.push_back({at_us, sounding, hertz});
}

void SpeakerTimeline::render(float* out, std::size_t count, std::int64_t now_us) {
    const double buffer_us = double(count) * 1e6 / rate_;
    const double due = double(now_us) - buffer_us;
    // The first buffer starts at the first switch (a tone that opened the device keeps its
    // length); after that the buffers follow each other, unless the device has drifted away by
    // more than two buffers.
    if (!started_) {
        next_sample_us_ = pending_.empty() ? due : std::min(due, double(pending_.front().at_us));
        started_ = true;
    } else if (std::abs(next_sample_us_ - due) > 2 * buffer_us) {
        next_sample_us_ = due;
    }
    const double sample_us = 1e6 / rate_;
    std::size_t done = 0;
    while (done < count) {
        std::size_t until = count; // the samples before the next switch
        if (!pending_.empty()) {
            const double ahead = (double(pending_.front().at_us) - next_sample_us_) / sample_us;
            until = ahead <= 0 ? done : std::min(count, done + std::size_t(std::ceil(ahead)));
        }
        if (until == done && !pending_.empty()) {
            generator_.set(pending_.front().sounding, pending_.front().hertz);
            pending_.pop_front();
            continue;
        }
        generator_.generate(out + done, until - done);
        next_sample_us_ += double(until - done) * sample_us;
        done = until;
    }
    if (gain_ != 1.0f)
        for (std::size_t i = 0; i < count; ++i) out[i] *= gain_;
}

} // namespace desktop
