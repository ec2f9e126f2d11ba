// DELAY counts tick boundaries of the BIOS tick count, modulo 65536.
#include "machine/host.hpp"
#include "machine/timing.hpp"
#include "support/run_orchard.hpp"

#include <gtest/gtest.h>

namespace {

struct DelayCase {
    const char* name;
    std::uint64_t start_us; // time of day
    WORD ticks;
    std::uint64_t lasts_us;
};

class DelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayTest, EndsAtTheBoundaryAfterNTicks) {
    const DelayCase& c = GetParam();
    scripted::Script script;
    script.start_time_of_day_us = c.start_us;
    const scripted::Outcome outcome = scripted::run(script, [&] { DELAY(c.ticks); });
    EXPECT_EQ(outcome.elapsed_us, c.lasts_us);
}

constexpr std::uint64_t HALF_TICK_PAST(std::uint32_t ticks) {
    return pc::tick_boundary_us(ticks) + 27'000;
}
constexpr std::uint64_t UNTIL(std::uint32_t ticks, std::uint32_t start) {
    return pc::tick_boundary_us(ticks) - HALF_TICK_PAST(start);
}
using pc::TICKS_A_DAY;

INSTANTIATE_TEST_SUITE_P(
    Ticks, DelayTest,
    ::testing::Values(
        DelayCase{"ZeroEndsAtTheFirstBoundary", HALF_TICK_PAST(1000), 0, UNTIL(1001, 1000)},
        DelayCase{"OneEndsAtTheSecondBoundary", HALF_TICK_PAST(1000), 1, UNTIL(1002, 1000)},
        DelayCase{"EighteenTicks", HALF_TICK_PAST(1000), 18, UNTIL(1019, 1000)},
        DelayCase{"AcrossTheSixteenBitWrap", HALF_TICK_PAST(0xFFFF), 1, UNTIL(0x10001, 0xFFFF)},
        // at midnight the count goes back to 0, so the difference is large and the wait ends
        DelayCase{"AcrossMidnightEndsAtOnce", HALF_TICK_PAST(TICKS_A_DAY - 1), 18,
                  UNTIL(TICKS_A_DAY, TICKS_A_DAY - 1)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TickCount, RunsAtTheBiosRateAndGoesBackToZeroAtMidnight) {
    EXPECT_EQ(pc::ticks_at(3'600'000'000ULL), 65543u); // 18.2065 ticks a second
    EXPECT_EQ(pc::ticks_at(host::DAY_US - 1), TICKS_A_DAY - 1);
    scripted::Script script;
    script.start_time_of_day_us = host::DAY_US - 1;
    WORD before = 0, unchanged = 0, after = 1;
    scripted::run(script, [&] {
        before = GETSYSTEMTIME();
        unchanged = GETSYSTEMTIME(); // finds the count unchanged and waits for its next step
        after = GETSYSTEMTIME();
    });
    EXPECT_EQ(before, WORD(TICKS_A_DAY - 1));
    EXPECT_EQ(unchanged, before);
    EXPECT_EQ(after, 0);
}

TEST(TimeOfDay, ComesFromTheVirtualClock) {
    scripted::Script script;
    script.start_time_of_day_us = scripted::time_of_day(23, 59, 58, 7);
    FULLTIME now{};
    scripted::run(script, [&] { now = GETFULLSYSTEMTIME(); });
    EXPECT_EQ(now.hours, 23);
    EXPECT_EQ(now.minutes, 59);
    EXPECT_EQ(now.seconds, 58);
    EXPECT_EQ(now.hundredths, 7);
}

} // namespace
