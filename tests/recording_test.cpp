// The recording every host makes (Shift+F12 in a window and on the page, a kept game headless):
// what a viewer of its file sees, and a file that cannot be written.
#include "capture/recording.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"
#include "support/file_size_limit.hpp"
#include "support/gif_reader.hpp"
#include "support/striped_frame.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The striped screen with a short line at row `mark`, so that every screen differs.
capture::Frame marked_frame(int mark) {
    capture::Frame frame = fixture::striped_frame();
    for (int x = 0; x < 20; ++x) frame.pixels[std::size_t(mark * pc::SCREEN_WIDTH + x)] = 3;
    frame.colours[3] = {0, 63, 0};
    return frame;
}

// A screen of noise in many colours, which no compression makes small.
capture::Frame noisy_frame(std::uint32_t seed) {
    capture::Frame frame;
    for (BYTE& pixel : frame.pixels) {
        seed = seed * 1103515245u + 12345u;
        pixel = BYTE(seed >> 24);
    }
    for (int i = 0; i < 256; ++i)
        frame.colours[std::size_t(i)] = {BYTE(i % 64), BYTE(i * 7 % 64), BYTE(i * 13 % 64)};
    return frame;
}

std::vector<BYTE> rgb_of(const std::vector<fixture::GifColour>& shown) {
    std::vector<BYTE> rgb;
    for (const fixture::GifColour& c : shown) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return rgb;
}

struct Shown {
    capture::Frame frame;
    std::int64_t at_us;
};

TEST(Recording, EachScreenIsSeenByTheOneCaptureRuleFromItsMomentOn) {
    fixture::ScratchDirectory directory;
    const Shown screens[] = {
        {marked_frame(10), 7'000'000}, {marked_frame(50), 7'110'000}, {noisy_frame(3), 7'330'000}};
    const std::int64_t finished_us = 7'500'000;
    {
        capture::Recording recording("game.gif");
        for (const Shown& screen : screens)
            ASSERT_TRUE(recording.show(screen.frame, screen.at_us)) << recording.why();
        ASSERT_TRUE(recording.finish(finished_us)) << recording.why();
    }
    const fixture::GifFile gif = fixture::read_gif("game.gif", true);
    ASSERT_TRUE(gif.read);
    EXPECT_EQ(gif.width, capture::RECORDING_WIDTH);
    EXPECT_EQ(gif.height, capture::RECORDING_HEIGHT);
    EXPECT_EQ(gif.delays_cs, (std::vector<int>{11, 22, 17}));
    ASSERT_EQ(gif.shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(rgb_of(gif.shown[i]) == capture::screen_image(screens[i].frame,
                                                                  capture::RECORDING_WIDTH,
                                                                  capture::RECORDING_HEIGHT)
                                                .rgb)
            << "screen " << i;
}

// The file's head goes out with the first screen, before any frame can: a disk that cannot take
// it says so as the recording begins.
TEST(Recording, TheFirstScreenWritesTheFilesHeadAtOnce) {
    fixture::ScratchDirectory directory;
    capture::Recording recording("game.gif");
    ASSERT_TRUE(recording.ok());
    EXPECT_EQ(fixture::contents("game.gif"), "");
    ASSERT_TRUE(recording.show(marked_frame(0), 0));
    EXPECT_EQ(fixture::contents("game.gif").rfind("GIF89a", 0), 0u);
}

// The speaker's switches are a video's sound: an animated GIF is the same with them or without.
TEST(Recording, TheSpeakerLeavesAGifAsItIs) {
    fixture::ScratchDirectory directory;
    for (const bool heard : {false, true}) {
        capture::Recording recording(heard ? "heard.gif" : "silent.gif");
        for (int i = 0; i < 5; ++i) {
            if (heard) recording.speaker({i % 2 == 0, 2712}, i * 110'000 + 5'000);
            ASSERT_TRUE(recording.show(marked_frame(i), i * 110'000));
        }
        ASSERT_TRUE(recording.finish(600'000));
    }
    EXPECT_EQ(fixture::contents("heard.gif"), fixture::contents("silent.gif"));
}

// A file that cannot be written: the recording says why, takes nothing more, and leaves no file.
TEST(Recording, AFileThatCannotBeWrittenStopsItAndLeavesNoFile) {
    fixture::ScratchDirectory directory;
    {
        capture::Recording nowhere("no/folder/game.gif");
        EXPECT_FALSE(nowhere.ok());
        EXPECT_EQ(nowhere.why(), "no such file or folder");
        EXPECT_FALSE(nowhere.show(marked_frame(0), 0));
        EXPECT_FALSE(nowhere.finish(100'000));
    }
    if (!fixture::FileSizeLimit::in_force())
        GTEST_SKIP() << "this system sets no limit on the size of a file a process writes";
    { // no room even for the file's head
        const fixture::FileSizeLimit limit(100);
        capture::Recording recording("game.gif");
        EXPECT_FALSE(recording.show(noisy_frame(1), 0));
        EXPECT_EQ(recording.why(), "file too large");
        EXPECT_FALSE(std::filesystem::exists("game.gif"));
    }
    { // full half-way
        const fixture::FileSizeLimit limit(10'000);
        capture::Recording recording("game.gif");
        ASSERT_TRUE(recording.show(noisy_frame(1), 0));
        bool stopped = false;
        for (std::uint32_t i = 2; i < 10 && !stopped; ++i)
            stopped = !recording.show(noisy_frame(i), i * 110'000);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(recording.why(), "file too large");
        EXPECT_FALSE(std::filesystem::exists("game.gif"));
        EXPECT_FALSE(recording.show(noisy_frame(20), 2'000'000));
        EXPECT_FALSE(recording.finish(2'100'000));
        EXPECT_FALSE(std::filesystem::exists("game.gif"));
    }
}

} // namespace
