/*
 * Steps the PC's microsecond count and maps it to the real clock by a straight line through one
 * anchor pair, which due_us and pc_at follow in opposite directions.
 */
#include "hosts/core/pc_clock.hpp"

#include <algorithm>

namespace core {

void PcClock::set_time_of_day(std::uint64_t time_of_day_us) {
    // Both terms are below a day and a day is added, so the unsigned subtraction cannot wrap: 3 s
    // after midnight at now_us_ 5 s gives 86,398 s.
    day_start_us_ = (time_of_day_us % DAY_US + DAY_US - now_us_ % DAY_US) % DAY_US;
}

void PcClock::step_to(std::uint64_t pc_us) {
    now_us_ = std::max(now_us_, pc_us);
}

void Pacer::anchor(std::uint64_t pc_us, std::uint64_t real_us) {
    anchor_pc_us_ = pc_us;
    anchor_real_us_ = real_us;
}

void Pacer::set_speed(int speed, std::uint64_t pc_us, std::uint64_t real_us) {
    // At least 1, since due_us divides by it.
    speed_ = std::max(1, speed);
    anchor(pc_us, real_us);
}

std::uint64_t Pacer::due_us(std::uint64_t pc_us) const {
    if (pc_us <= anchor_pc_us_) return anchor_real_us_;
    return anchor_real_us_ + (pc_us - anchor_pc_us_) / std::uint64_t(speed_);
}

std::uint64_t Pacer::pc_at(std::uint64_t real_us, std::uint64_t pc_now_us) const {
    const std::uint64_t since = real_us > anchor_real_us_ ? real_us - anchor_real_us_ : 0;
    return std::max(pc_now_us, anchor_pc_us_ + since * std::uint64_t(speed_));
}

void Pacer::reached(std::uint64_t pc_us, std::uint64_t real_us) {
    if (real_us > due_us(pc_us) + FAR_BEHIND_US) anchor(pc_us, real_us);
}

} // namespace core
