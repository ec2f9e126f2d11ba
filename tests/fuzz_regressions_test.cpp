// Inputs the picture fuzzer once found to fail, and a few made by hand, replayed as tests.
#include "fuzz/picture_harness.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

TEST(PictureFuzzRegressions, EveryKeptInputShowsSafely) {
    const std::filesystem::path folder = FUZZ_REGRESSIONS_DIR;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "README.md") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        fuzz::show_picture_bytes(bytes.data(), bytes.size());
        ++replayed;
    }
    // and the edges no kept file needs to hold: nothing at all, one byte, one past the layout
    const std::vector<std::uint8_t> sizes_made_here[] = {
        {}, {0x42}, std::vector<std::uint8_t>(65079, 0xFF)};
    for (const auto& bytes : sizes_made_here) fuzz::show_picture_bytes(bytes.data(), bytes.size());
    SUCCEED() << replayed << " kept inputs";
}

} // namespace
