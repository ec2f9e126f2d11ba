// What a settings file of a great many lines costs: the heap's peak while it is read at start
// and saved into at exit, counted by this program's own operator new.
#include "hosts/desktop/settings.hpp"
#include "support/bmp_fixture.hpp"
#include "support/system.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<std::size_t> in_use{0}, peak{0};

void* counted(void* block) {
    if (!block) throw std::bad_alloc();
    const std::size_t now = in_use += fixture::usable_size(block);
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block;
}

void uncounted(void* block) {
    if (!block) return;
    in_use -= fixture::usable_size(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return counted(std::malloc(std::max<std::size_t>(size, 1)));
}
void* operator new[](std::size_t size) {
    return counted(std::malloc(std::max<std::size_t>(size, 1)));
}
void operator delete(void* block) noexcept {
    uncounted(block);
}
void operator delete[](void* block) noexcept {
    uncounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
    uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    uncounted(block);
}

namespace {

// The heap's peak above what it held at the start, while the work is done.
template <typename Work> std::size_t peak_of(Work work) {
    const std::size_t before = in_use;
    peak = before;
    work();
    return peak - before;
}

// A file of a million lines the game cannot use (a player's stray paste, say) costs a few times
// its size, never a warning kept for each line.
TEST(SettingsMemory, AFileOfAMillionBadLinesCostsAFewTimesItsSize) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    constexpr std::size_t LINES = 1'000'000;
    {
        std::ofstream out(path, std::ios::binary); // the lines end as written, on Windows too
        for (std::size_t i = 0; i < LINES; ++i) out << "no good\n";
        out << "volume = 30\n";
    }
    const std::size_t size = std::filesystem::file_size(path);
    desktop::Settings settings;
    std::vector<std::string> messages;
    desktop::SettingsFile file;
    const std::size_t reading =
        peak_of([&] { file = desktop::load_settings_file(path, settings, messages); });
    EXPECT_EQ(messages.size(), 11u);
    EXPECT_EQ(settings.volume, 30);
    EXPECT_LT(reading, 2 * size) << "the file is " << size << " bytes";
    desktop::SaveOutcome outcome;
    const std::size_t saving = peak_of([&] {
        outcome = desktop::save_settings(file, {{"window", "700x500"}});
    });
    EXPECT_TRUE(outcome.saved) << outcome.message;
    EXPECT_LT(saving, 3 * size) << "the file is " << size << " bytes";
    EXPECT_EQ(std::filesystem::file_size(path), size + std::string("window = 700x500\n").size());
}

} // namespace
