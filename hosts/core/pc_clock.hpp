#pragma once
// The PC's own clock, the same on every host: it steps exactly to the moment each of the
// program's waits was for (the next tick, the next hundredth), and to the moment a key came
// while the program waited for one; nothing else moves it. A game is then a function of the
// moves the player made and the moment it began, however late the system wakes the process.
//
// The window loop paces it against the real clock (Pacer): it waits until the real clock
// reaches the moment the PC's clock stepped to, or not at all when that is past. The scripted
// host does not wait at all.
#include <cstdint>

namespace core {

inline constexpr std::uint64_t DAY_US = 86'400'000'000ULL;

class PcClock {
  public:
    // The PC's clock, in microseconds since the PC was switched on.
    std::uint64_t now_us() const { return now_us_; }
    // The local time of day (microseconds since midnight) the PC reads now.
    std::uint64_t time_of_day_us() const { return (day_start_us_ + now_us_) % DAY_US; }
    // From now on the PC reads time_of_day_us now (the real one at the start, a replay's).
    void set_time_of_day(std::uint64_t time_of_day_us);
    // The clock steps to pc_us; never back.
    void step_to(std::uint64_t pc_us);

  private:
    std::uint64_t now_us_ = 0;
    std::uint64_t day_start_us_ = 0; // the time of day at now_us_ == 0, modulo a day
};

// Where the PC's moments fall on the real clock (the host's steady clock, microseconds). A
// host that has fallen far behind (the process stopped, the machine suspended, a slow phone)
// takes up from the real clock again, rather than rushing through the moments it missed; a
// wake-up late by less than that is made up by the waits that follow, so the game keeps its
// exact pace on average.
class Pacer {
  public:
    // Behind by more than this, the PC's clock is taken up from the real one again: more than
    // a tick and a half, so that no late wake-up of a loaded system counts, and less than two
    // frames of play, so that nothing shows as a rush.
    static constexpr std::uint64_t FAR_BEHIND_US = 100'000;

    // pc_us happens at real_us: the moments after it follow from there (at the start, and
    // after each pause, so that a pause takes no time on the PC's clock).
    void anchor(std::uint64_t pc_us, std::uint64_t real_us);
    // How many times faster than real time the PC runs (a replay's speed), from pc_us at real_us.
    void set_speed(int speed, std::uint64_t pc_us, std::uint64_t real_us);
    int speed() const { return speed_; }
    // The moment of the PC and of the real clock the pace is counted from.
    std::uint64_t anchor_pc_us() const { return anchor_pc_us_; }
    std::uint64_t anchor_real_us() const { return anchor_real_us_; }
    // The real moment at which the PC reaches pc_us.
    std::uint64_t due_us(std::uint64_t pc_us) const;
    // The PC's moment that the real moment real_us stands for (a key typed then), never before
    // the PC's clock now.
    std::uint64_t pc_at(std::uint64_t real_us, std::uint64_t pc_now_us) const;
    // The wait for pc_us ended at real_us: far behind, the clock is taken up from there.
    void reached(std::uint64_t pc_us, std::uint64_t real_us);

  private:
    std::uint64_t anchor_pc_us_ = 0, anchor_real_us_ = 0;
    int speed_ = 1;
};

} // namespace core
