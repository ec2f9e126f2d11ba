// Hours of play without a break: many games in a row, a steering hand that catches a different
// number of apples in each game and then lets one go. Files, memory and stack stay as they were
// after the first game, and every end screen shows the right count. The play starts a quarter of
// an hour before midnight and goes on past the tick count's 16-bit wraps on either side of it and
// past midnight, where the count goes back to 0.
//
// A million frames (about thirty hours) unless SOAK_FRAMES says otherwise: the sanitizer build
// sets fewer, still past every wrap. ORCHARD_SOAK_FRAMES in the environment overrides both.
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "support/system.hpp"
#include "tools/steering.hpp"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#ifndef SOAK_FRAMES
#define SOAK_FRAMES 1'000'000
#endif

namespace {

constexpr std::uint64_t START_US = scripted::time_of_day(23, 45, 0);
// The low word of the tick count wraps at 23:59:50, midnight sets the count back to 0, and
// the low word wraps next just before 01:00.
static_assert(START_US < pc::tick_boundary_us(0x180000));
constexpr std::uint64_t PAST_EVERY_WRAP_US = pc::DAY_US + pc::tick_boundary_us(0x10000);

constexpr int catches_in_game(int game) {
    return (game * 7) % 40;
}

TEST(Soak, GamesAcrossMidnightKeepFilesMemoryStackAndCountsSteady) {
    const char* frames_setting = std::getenv("ORCHARD_SOAK_FRAMES");
    const std::uint64_t frames =
        frames_setting ? std::strtoull(frames_setting, nullptr, 10) : SOAK_FRAMES;
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();

    int games_ended = 0, wrong_counts = 0;
    int files_after_first = -1, files_changed = 0;
    std::size_t heap_after_first = 0;
    int heap_changed = 0;
    const void* stack_at_end_screen = nullptr;
    int stack_moved = 0;
    scripted::Script script;
    for (int i = 0; i < 100'000; ++i) script.keys += "ph";
    script.record_tones = false;
    script.start_time_of_day_us = START_US;
    script.stop_after_presents = frames;
    script.pointer_column = [&](const pc::Hardware& pc, std::uint64_t) {
        return steering_column(pc, catches_in_game(games_ended));
    };
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t) {
        if (orchard_test::pixel(pc, 160, 100) != 14) return; // only the end screens
        const int here = 0;
        const std::size_t heap = fixture::heap_in_use();
        const int files = fixture::open_files();
        const std::string shown = orchard_test::text_row(pc, 15, 17, 4);
        wrong_counts += std::atoi(shown.c_str()) != catches_in_game(games_ended);
        if (games_ended == 0) {
            files_after_first = files;
            heap_after_first = heap;
            stack_at_end_screen = &here;
        } else {
            files_changed += files != files_after_first;
            heap_changed += heap != heap_after_first;
            stack_moved += &here != stack_at_end_screen;
        }
        ++games_ended;
    };
    const scripted::Outcome outcome = orchard_test::run_orchard(script);
    EXPECT_EQ(outcome.ending, scripted::Ending::TIME_RAN_OUT);
    EXPECT_EQ(outcome.presents, frames);
    EXPECT_GT(START_US + outcome.elapsed_us, PAST_EVERY_WRAP_US)
        << "too few frames to cross every wrap";
    EXPECT_GT(games_ended, int(frames / 2000));
    EXPECT_EQ(wrong_counts, 0);
    EXPECT_EQ(files_changed, 0);
    EXPECT_EQ(heap_changed, 0);
    EXPECT_EQ(stack_moved, 0);
    RecordProperty("games", games_ended);
    RecordProperty("virtual_hours", int(outcome.elapsed_us / 3'600'000'000ULL));
}

} // namespace
