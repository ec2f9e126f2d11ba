#pragma once
// The speaker's sound: a square wave at the timer's frequency, band-limited so that it does not
// alias, faded in and out over a few milliseconds so that it does not click.
#include "hosts/core/sound.hpp"

#include <cstddef>

namespace desktop {

class ToneGenerator {
  public:
    explicit ToneGenerator(int sample_rate);
    // The speaker's state from now on: sounding or not, and at what frequency.
    void set(bool sounding, double hertz);
    // Whether anything sounds, a fade among it.
    bool sounding() const { return gain_ > 0.0 || target_ > 0.0; }
    // Fills samples in -1..1.
    void generate(float* out, std::size_t count);

  private:
    double sample_rate_;
    double hertz_ = 0;
    double phase_ = 0; // 0..1 through one period
    double gain_ = 0;  // follows the target over the fade
    double target_ = 0;
    double fade_step_;
};

inline constexpr float TONE_VOLUME = core::TONE_VOLUME;

} // namespace desktop
