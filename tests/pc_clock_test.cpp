// The PC's clock and its pacing against the real one.
#include "hosts/core/pc_clock.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The PC's clock steps only to the moments it is given; its time of day follows from where
// it was set, across midnight.
TEST(PcClock, StepsToItsMomentsAndReadsTheTimeOfDayFromThere) {
    core::PcClock clock;
    clock.set_time_of_day(core::DAY_US - 1'000);
    clock.step_to(400);
    EXPECT_EQ(clock.time_of_day_us(), core::DAY_US - 600);
    clock.step_to(300); // never back
    EXPECT_EQ(clock.now_us(), 400u);
    clock.step_to(1'500);
    EXPECT_EQ(clock.time_of_day_us(), 500u);
    clock.set_time_of_day(7'000);
    clock.step_to(1'600);
    EXPECT_EQ(clock.time_of_day_us(), 7'100u);
}

// Where the PC's moments fall on the real clock: a late wake-up is made up by the next waits,
// one far behind takes up from the real clock, and a replay's speed divides the waits.
TEST(Pacer, MakesUpSmallLatenessAndTakesUpFromFarBehind) {
    core::Pacer pacer;
    pacer.anchor(1'000, 50'000);
    EXPECT_EQ(pacer.due_us(56'000), 105'000u);
    pacer.reached(56'000, 135'000); // 30 ms late: the next moment is still due on time
    EXPECT_EQ(pacer.due_us(111'000), 160'000u);
    pacer.reached(111'000, 160'000 + core::Pacer::FAR_BEHIND_US + 1); // far behind
    EXPECT_EQ(pacer.due_us(166'000), 160'000u + core::Pacer::FAR_BEHIND_US + 1 + 55'000);
    EXPECT_EQ(pacer.pc_at(0, 111'000), 111'000u); // never before the PC's clock
    pacer.set_speed(4, 200'000, 1'000'000);
    EXPECT_EQ(pacer.due_us(240'000), 1'010'000u);
    EXPECT_EQ(pacer.pc_at(1'010'000, 0), 240'000u);
}

} // namespace
