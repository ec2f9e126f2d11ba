// DELAY counts tick boundaries of the BIOS tick count, modulo 65536.
#include "machine/timing.hpp"
#include "pc/host.hpp"
#include "support/run_orchard.hpp"

#include <gtest/gtest.h>

namespace {

struct DelayCase {
    const char* name;
    std::uint64_t start_us; // time of day
    WORD ticks;
    std::uint64_t lasts_us;
};
void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << c.name;
}

class DelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayTest, EndsAtTheBoundaryAfterNTicks) {
    const DelayCase& c = GetParam();
    scripted::Script script;
    script.start_time_of_day_us = c.start_us;
    const scripted::Outcome outcome = scripted::run(script, [&] { DELAY(c.ticks); });
    EXPECT_EQ(outcome.elapsed_us, c.lasts_us);
}

// Each start lies 27 ms after a tick boundary (the count steps at the first microsecond at or
// after ticks * a day / 1800B0h); each wait ends at a later boundary.
INSTANTIATE_TEST_SUITE_P(
    Ticks, DelayTest,
    ::testing::Values(
        // tick 1000 began at 54 925 495 us, 1001 begins at 54 980 421, 1002 at 55 035 346
        DelayCase{"ZeroEndsAtTheFirstBoundary", 54'952'495, 0, 27'926},
        DelayCase{"OneEndsAtTheSecondBoundary", 54'952'495, 1, 82'851},
        DelayCase{"EighteenTicks", 54'952'495, 18, 1'016'584},
        DelayCase{"AcrossTheSixteenBitWrap", 3'599'569'288, 1, 82'851}, // from tick FFFFh
        // at midnight the count goes back to 0, so the difference is large and the wait ends
        DelayCase{"AcrossMidnightEndsAtOnce", 86'399'972'075, 18, 27'925}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TickCount, RunsAtTheBiosRateAndGoesBackToZeroAtMidnight) {
    EXPECT_EQ(pc::ticks_at(3'600'000'000ULL), 65543u); // 18.2065 ticks a second
    EXPECT_EQ(pc::ticks_at(host::DAY_US - 1), 0x1800AFu);
    scripted::Script script;
    script.start_time_of_day_us = host::DAY_US - 1;
    WORD before = 0, unchanged = 0, after = 1;
    scripted::run(script, [&] {
        before = GETSYSTEMTIME();
        unchanged = GETSYSTEMTIME(); // finds the count unchanged and waits for its next step
        after = GETSYSTEMTIME();
    });
    EXPECT_EQ(before, WORD(0x00AF));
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
