#include "speaker/tone.hpp"

#include <algorithm>
#include <cmath>

namespace speaker {
namespace {

// The correction that takes the step out of a naive square wave's edge (a polynomial
// band-limited step), t the phase since the edge in periods, dt one sample in periods.
double edge_correction(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

ToneGenerator::ToneGenerator(int sample_rate)
    : sample_rate_(sample_rate), fade_step_(1.0 / (FADE_SECONDS * sample_rate)) {}

// A tone at half the sample rate or above cannot be drawn and is past hearing anyway.
void ToneGenerator::set(bool sounding, double hertz) {
    const bool drawable = hertz < sample_rate_ / 2;
    target_ = sounding && drawable ? 1.0 : 0.0;
    if (sounding && drawable) hertz_ = hertz;
}

void ToneGenerator::generate(float* out, std::size_t count) {
    if (gain_ <= 0.0 && target_ <= 0.0) { // silent: most of the time
        std::fill(out, out + count, 0.0f);
        return;
    }
    const double dt = hertz_ / sample_rate_;
    for (std::size_t i = 0; i < count; ++i) {
        gain_ += std::clamp(target_ - gain_, -fade_step_, fade_step_);
        if (gain_ <= 0.0) {
            out[i] = 0.0f;
            continue;
        }
        double square = phase_ < 0.5 ? 1.0 : -1.0;
        square += edge_correction(phase_, dt);
        square -= edge_correction(std::fmod(phase_ + 0.5, 1.0), dt);
        out[i] = float(square * gain_ * level_);
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

} // namespace speaker
