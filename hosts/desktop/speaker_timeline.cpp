#include "hosts/desktop/speaker_timeline.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

void SpeakerTimeline::switched(std::int64_t at_us, bool sounding, double hertz) {
    pending_.push_back({at_us, sounding, hertz});
}

void SpeakerTimeline::render(float* out, std::size_t count, std::int64_t now_us) {
    const double buffer_us = double(count) * 1e6 / rate_;
    // A sound server that runs its graph in periods of several buffers asks for them all at
    // once, then for none until the next period (PipeWire at 1024 samples asks for four buffers
    // of 256). The delay is then the whole period, so that the last buffer of a burst still
    // stands for moments whose switches are known; a buffer asked for before the last one's
    // time has passed belongs to the same burst.
    const bool in_burst = started_ && double(now_us) < last_now_us_ + last_buffer_us_ / 2;
    burst_us_ = in_burst ? burst_us_ + buffer_us : buffer_us;
    period_us_ = std::max(period_us_, burst_us_);
    last_now_us_ = double(now_us);
    last_buffer_us_ = buffer_us;
    // Where this buffer's first sample belongs: a period before now, and after the buffers
    // asked for before it in this burst.
    const double due = double(now_us) - period_us_ + (burst_us_ - buffer_us);
    // The first buffer starts at the first switch (a tone that opened the device keeps its
    // length); after that the buffers follow each other whatever the rhythm they are asked for
    // in, and their moments move (the tone sounding then gains or loses samples) only when the
    // device has run ahead of the moments whose switches are known (by more than a sample, so
    // that the sum of the samples' lengths may round), or has drifted behind by more than two
    // periods. A buffer asked for late leaves them where they are. Behind, they catch up only
    // in a silence with no switch waiting: a sound server that takes half a second to start a
    // stream (PulseAudio's null sink, each time the device opens) or stalls in a tone delays
    // the tone, and neither cuts it short nor the silence after it.
    if (!started_) {
        next_sample_us_ = pending_.empty() ? due : std::min(due, double(pending_.front().at_us));
        started_ = true;
    } else if (next_sample_us_ > due + 1e6 / rate_) {
        next_sample_us_ = due;
    } else if (next_sample_us_ < due - 2 * period_us_ && !generator_.sounding() &&
               pending_.empty()) {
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
