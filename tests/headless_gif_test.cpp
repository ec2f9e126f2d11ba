// orchard-headless --replay FILE --gif OUT: the GIF a viewer plays of a kept game ends, as the
// window's own recording of it does, on the end screen with the count.
#include "capture/capture.hpp"
#include "hosts/core/captures.hpp"
#include "hosts/core/replay_files.hpp"
#include "support/bmp_fixture.hpp"
#include "support/gif_reader.hpp"
#include "support/run_orchard.hpp"
#include "support/system.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The screens the game in the file shows, as the program plays it on the scripted host.
std::vector<capture::Frame> screens_of(const std::filesystem::path& file) {
    scripted::Script script;
    script.replay = core::load_replay(file).game;
    std::vector<capture::Frame> screens;
    script.on_present = [&screens](const pc::Hardware& pc, std::uint64_t) {
        screens.push_back(capture::frame_of(pc));
    };
    orchard_test::run_orchard(script);
    return screens;
}

std::vector<BYTE> rgb_of(const std::vector<fixture::GifColour>& shown) {
    std::vector<BYTE> rgb;
    for (const fixture::GifColour& c : shown) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return rgb;
}

TEST(HeadlessGif, EndsOnTheEndScreenForSecondsToReadItsCount) {
    fixture::ScratchDirectory directory;
    for (const auto& picture : std::filesystem::directory_iterator(PICTURES_DIR))
        std::filesystem::copy_file(picture.path(), directory.path() / picture.path().filename());
    ASSERT_EQ(
        fixture::run_program(HEADLESS_PROGRAM, {"--replay", STEERED_GAME, "--gif", "game.gif"}), 0);
    const std::vector<capture::Frame> screens = screens_of(STEERED_GAME);
    ASSERT_GE(screens.size(), 3u);
    // The game's last screen: the end screen, with the count.
    ASSERT_TRUE(screens.back().pixels == pc::the_pc().video);
    ASSERT_EQ(orchard_test::text_row(15, 17, 4), "0012");

    const fixture::GifFile gif = fixture::read_gif("game.gif");
    ASSERT_TRUE(gif.read);
    ASSERT_EQ(gif.width, capture::RECORDING_WIDTH);
    const std::vector<BYTE> last = rgb_of(gif.last_shown);
    const auto image = [](const capture::Frame& frame) {
        return capture::screen_image(frame, capture::RECORDING_WIDTH, capture::RECORDING_HEIGHT)
            .rgb;
    };
    EXPECT_TRUE(last == image(screens.back())) << "the GIF ends on the end screen";
    EXPECT_FALSE(last == image(screens[screens.size() - 2])) << "not on the game's last frame";
    EXPECT_GE(gif.delays_cs.back(), 300) << "and shows it for 3 s before it plays again";
}

} // namespace
