#pragma once
// The speaker's switches, each stamped with the PC's moment it happened, played on a sound
// device (the desktop's, the page's audio worklet) as it asks for samples. The samples stand for
// the PC's moments one after the other, a sample's length apart (times the pace's speed), so that a
// tone lasts exactly as long as the speaker was on in the PC's time; the moment the next sample
// stands for (the cursor) follows the real clock, on the PC's pace, one period of the device behind
// it (one buffer, or the buffers it asks for at once). The cursor is moved to follow the real clock
// only in a silence: never inside a tone, whatever the device's rhythm or the game thread's
// lateness.
#include "speaker/speaker.hpp"
#include "speaker/tone.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace speaker {

class Timeline {
  public:
    explicit Timeline(int sample_rate = RATE) : generator_(sample_rate), rate_(sample_rate) {}
    // The speaker switched at change.pc_us; switches come in the order of their moments.
    void switched(const Switch& change);
    // The sound switch, the volume and the pace from now on.
    void set_level(const Level& level);
    // The next count samples, asked for at now_us on the pace's real clock.
    void render(float* out, std::size_t count, std::int64_t now_us);
    // Whether a tone is to be heard, now or at a switch waiting: not while the sound is off or
    // the game paused.
    bool will_sound() const;
    // Nothing sounds, and nothing will until a switch or a level to come: the device may close.
    bool played_out() const { return !will_sound() && !generator_.sounding(); }
    // The device closed at now_us (or never opened): the switches due by then are taken as
    // they come, unheard, and the next device starts afresh.
    void closed(std::int64_t now_us);

  private:
    // The PC's moment the real moment real_us stands for, on the pace.
    double pc_at(double real_us) const;
    // The PC's moment of the sample `played` samples after the cursor's origin.
    double moment_of(std::int64_t played) const;
    // The cursor moves to pc_us: the next sample stands for it.
    void move_cursor(double pc_us);
    // In a silence, the cursor follows the clock's target (a PC moment), tick a sample long.
    void follow_clock(double target, double tick);
    // Where this buffer's first sample belongs on the real clock, from the device's rhythm.
    double due_us(std::int64_t now_us, double buffer_us);

    ToneGenerator generator_;
    double rate_;
    Level level_;
    std::deque<Switch> pending_;
    bool speaker_on_ = false; // the PC's speaker as played so far
    double hertz_ = 0;
    bool started_ = false;
    // The cursor: the PC's moment of the next sample, counted in samples from an origin at the
    // speed of the pace, so that no rounding adds up.
    double origin_pc_us_ = 0;
    std::int64_t played_ = 0;
    int speed_ = 1;
    // The device's rhythm: the buffers asked for at once (a burst), and the period, the largest
    // burst of the last second or two.
    double last_now_us_ = 0, last_buffer_us_ = 0, burst_us_ = 0;
    double window_began_us_ = 0, window_most_us_ = 0, last_window_most_us_ = 0;
    double period_us_ = 0;
    bool catching_up_ = false; // since a stall, until the device asks at its pace again
};

} // namespace speaker
