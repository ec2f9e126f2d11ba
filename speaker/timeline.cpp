#include "speaker/timeline.hpp"

#include <algorithm>
#include <cmath>

namespace speaker {
namespace {

// Switches further behind than the device can ever play (one that stands still) are not kept
// without end.
constexpr std::size_t MOST_PENDING = 4096;
// The device's rhythm is judged over windows of this length: a burst (a server catching up after
// a stall) counts for one to two of them, then no longer.
constexpr double RHYTHM_WINDOW_US = 1e6;
// The silence before a tone that the cursor keeps when it moves on to catch up with the clock.
constexpr double KEPT_SILENCE_US = 30'000;

} // namespace

void Timeline::switched(const Switch& change) {
    if (pending_.size() >= MOST_PENDING) pending_.pop_front();
    pending_.push_back(change);
}

void Timeline::set_level(const Level& level) {
    level_ = level;
    generator_.set_volume(level.volume);
}

bool Timeline::will_sound() const {
    if (!level_.on || level_.pace.paused) return false;
    return speaker_on_ || std::any_of(pending_.begin(), pending_.end(),
                                      [](const Switch& s) { return s.sounding; });
}

void Timeline::closed(std::int64_t now_us) {
    const double now_pc = pc_at(double(now_us));
    while (!pending_.empty() && double(pending_.front().pc_us) <= now_pc) {
        speaker_on_ = pending_.front().sounding;
        if (speaker_on_) hertz_ = pending_.front().hertz;
        pending_.pop_front();
    }
    generator_ = ToneGenerator(int(rate_));
    generator_.set_volume(level_.volume);
    started_ = false;
    burst_us_ = period_us_ = window_most_us_ = last_window_most_us_ = 0;
    catching_up_ = false;
}

double Timeline::pc_at(double real_us) const {
    const Pace& pace = level_.pace;
    if (pace.paused || real_us <= double(pace.real_us)) return double(pace.pc_us);
    return double(pace.pc_us) + (real_us - double(pace.real_us)) * pace.speed;
}

double Timeline::moment_of(std::int64_t played) const {
    return origin_pc_us_ + double(played) * 1e6 * speed_ / rate_;
}

void Timeline::move_cursor(double pc_us) {
    origin_pc_us_ = pc_us;
    played_ = 0;
    speed_ = std::max(1, level_.pace.speed);
}

double Timeline::due_us(std::int64_t now_us, double buffer_us) {
    // A sound server that runs its graph in periods of several buffers asks for them all at
    // once, then for none until the next period (PipeWire at 1024 samples asks for four buffers
    // of 256). The delay is then the whole period, so that the last buffer of a burst still
    // stands for moments already past; a buffer asked for before the last one's time has passed
    // belongs to the same burst.
    const double now = double(now_us);
    const bool in_burst = started_ && now < last_now_us_ + last_buffer_us_ / 2;
    burst_us_ = in_burst ? burst_us_ + buffer_us : buffer_us;
    // A device that asked for nothing for longer than its period (it stalled) may be about to
    // ask for every buffer it missed at once: until it asks at its pace again, it catches up by
    // itself.
    if (started_ && now > last_now_us_ + period_us_ + last_buffer_us_)
        catching_up_ = true;
    else if (!in_burst)
        catching_up_ = false;
    if (!started_ || now - window_began_us_ >= RHYTHM_WINDOW_US) {
        last_window_most_us_ = started_ ? window_most_us_ : 0;
        window_most_us_ = 0;
        window_began_us_ = now;
    }
    window_most_us_ = std::max(window_most_us_, burst_us_);
    period_us_ = std::max(window_most_us_, last_window_most_us_);
    last_now_us_ = now;
    last_buffer_us_ = buffer_us;
    // A period before now, after the buffers asked for before this one in its burst.
    return now - period_us_ + (burst_us_ - buffer_us);
}

void Timeline::follow_clock(double target, double tick) {
    const double cursor = moment_of(played_);
    const double first_switch = pending_.empty() ? target : double(pending_.front().pc_us);
    if (first_switch <= cursor - tick) {
        // (by whole samples, so that the switches still land where their moments fall)
        move_cursor(cursor - std::floor((cursor - first_switch) / tick) * tick);
    } else if (cursor > target + tick) {
        move_cursor(target);
    } else if (!catching_up_ && cursor < target - 2 * period_us_ * level_.pace.speed) {
        // (leaving the silence before a switch waiting some length, all of it when shorter:
        // two tones never run into one)
        const double kept = std::min(KEPT_SILENCE_US * level_.pace.speed, first_switch - cursor);
        move_cursor(std::max(cursor, std::min(target, first_switch - kept)));
    }
}

void Timeline::render(float* out, std::size_t count, std::int64_t now_us) {
    const double sample_us = 1e6 / rate_;
    const double target = pc_at(due_us(now_us, double(count) * sample_us));
    // The first buffer starts at the first switch: a tone that opened the device keeps its
    // length. After that the samples follow each other, and the cursor moves only in a silence
    // (the speaker off, the last tone faded out):
    // - back to a switch already behind it (the game's thread came to it late): the tone it
    //   starts is played whole, late;
    // - back to the real clock when it has run ahead of it (by more than a sample, so that the
    //   sum of the samples' lengths may round): the switches to come are played at their moments;
    // - on to the real clock when it has fallen behind by more than two periods (a sound server
    //   that took long to start a stream, or stalled and dropped what it missed), but never past
    //   a switch waiting: a stall delays a tone and neither cuts it short, nor drops it, nor runs
    //   it into the next. A device that stalled and asks for what it missed all at once catches
    //   up by itself: moved on as well, it would run ahead of the switches told so far.
    // A buffer asked for late, or a burst of them, leaves it where it is.
    if (!started_) {
        move_cursor(pending_.empty() ? target : std::min(target, double(pending_.front().pc_us)));
        started_ = true;
    } else if (!speaker_on_ && !generator_.sounding()) {
        follow_clock(target, sample_us * std::max(1, level_.pace.speed));
    }
    if (speed_ != std::max(1, level_.pace.speed))
        move_cursor(moment_of(played_)); // a replay's speed changed: the samples' moments from here

    std::size_t done = 0;
    while (done < count) {
        // Each switch is played from the first sample whose moment is at or after it.
        const double at = moment_of(played_);
        while (!pending_.empty() && double(pending_.front().pc_us) <= at + 1e-3) {
            speaker_on_ = pending_.front().sounding;
            if (speaker_on_) hertz_ = pending_.front().hertz;
            pending_.pop_front();
        }
        // Paused, the PC stands still at the pace's moment: the cursor waits there, silent.
        const bool held = level_.pace.paused && at >= double(level_.pace.pc_us) - 1e-3;
        generator_.set(speaker_on_ && level_.on && !held, hertz_);
        std::size_t run = count - done;
        const auto samples_until = [&](double pc_us) {
            return std::size_t(
                std::max(1.0, std::ceil((pc_us - at - 1e-3) / (1e6 * speed_ / rate_))));
        };
        if (!held && !pending_.empty())
            run = std::min(run, samples_until(double(pending_.front().pc_us)));
        if (!held && level_.pace.paused)
            run = std::min(run, samples_until(double(level_.pace.pc_us)));
        generator_.generate(out + done, run);
        if (!held) played_ += std::int64_t(run);
        done += run;
    }
}

} // namespace speaker
