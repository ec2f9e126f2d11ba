#pragma once
// The speaker's switches, each stamped with the moment it happened, played back at a steady
// delay of one period of the sound device (one buffer, or the buffers it asks for at once), so
// that each lands on its own sample: a tone lasts exactly as long as the speaker was on,
// whatever the size of the sound buffers and the rhythm they are asked for in.
#include "hosts/desktop/tone.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace desktop {

class SpeakerTimeline {
  public:
    explicit SpeakerTimeline(int sample_rate) : generator_(sample_rate), rate_(sample_rate) {}
    // The speaker switched at at_us (microseconds on any steady clock).
    void switched(std::int64_t at_us, bool sounding, double hertz);
    // The next count samples, asked for at now_us on the same clock; they stand for the moments
    // one period before now, when every switch among them is known.
    void render(float* out, std::size_t count, std::int64_t now_us);
    void set_gain(float gain) { gain_ = gain; }
    // Every switch played and the last tone faded out: nothing left for the device to play.
    bool played_out() const { return pending_.empty() && !generator_.sounding(); }

  private:
    struct Switch {
        std::int64_t at_us;
        bool sounding;
        double hertz;
    };
    ToneGenerator generator_;
    double rate_;
    float gain_ = 1.0f;
    std::deque<Switch> pending_;
    bool started_ = false;
    double next_sample_us_ = 0; // the moment the next sample stands for
    double period_us_ = 0;      // the most the device has asked for at once
    double last_now_us_ = 0, last_buffer_us_ = 0;
    double burst_us_ = 0; // asked for at once so far, this buffer among them
};

} // namespace desktop
