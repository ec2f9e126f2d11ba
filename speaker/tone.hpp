#pragma once
// The speaker's sound, by the rule speaker.hpp states: a band-limited square wave at the timer's
// frequency, at LEVEL times the player's volume, faded in and out linearly over FADE_SECONDS.
#include "speaker/speaker.hpp"

#include <cstddef>

namespace speaker {

class ToneGenerator {
  public:
    explicit ToneGenerator(int sample_rate = RATE);
    // The speaker's state from now on: sounding or not, and at what frequency.
    void set(bool sounding, double hertz);
    // The player's volume from now on, 0 to 1 (1 as it starts): the tone's level times it.
    void set_volume(float volume) { level_ = double(LEVEL) * volume; }
    // Whether anything sounds, a fade among it.
    bool sounding() const { return gain_ > 0.0 || target_ > 0.0; }
    // Fills samples, at most the level from 0.
    void generate(float* out, std::size_t count);

  private:
    double sample_rate_;
    double hertz_ = 0;
    double phase_ = 0; // 0..1 through one period
    double gain_ = 0;  // follows the target over the fade
    double target_ = 0;
    double fade_step_;
    double level_ = LEVEL;
};

} // namespace speaker
