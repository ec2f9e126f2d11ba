// The screenshot tool plays its visit and writes pictures that decode.
#include "support/bmp_fixture.hpp"
#include "support/gif_reader.hpp"
#include "support/system.hpp"

#include <gtest/gtest.h>
#include <png.h>

namespace {

// Runs the tool to a zero exit, then opens its pictures by bare names, which resolve against the
// working directory.
TEST(ScreenshotTool, WritesFivePngsAndAGifThatDecode) {
    fixture::ScratchDirectory directory;
    ASSERT_EQ(fixture::run_program(SCREENSHOTS_TOOL, {PICTURES_DIR, directory.path().string()}), 0);
    for (const char* name :
         {"home.png", "instructions.png", "credits.png", "game.png", "end.png"}) {
        png_image image{};
        // libpng refuses an image whose version is not set before the read begins.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, name)) << name;
        // Multiplied across, so no division rounds: 640 x 480 gives 1920 on both sides.
        EXPECT_EQ(image.width * 3, image.height * 4) << name; // 4:3
        // Only the header was read; with no finishing call, the reader's memory is released here.
        png_image_free(&image);
    }
    const fixture::GifFile gif = fixture::read_gif("game.gif");
    ASSERT_TRUE(gif.opened);
    EXPECT_TRUE(gif.read);
    EXPECT_EQ(gif.width * 3, gif.height * 4);
    EXPECT_GT(gif.frames(), 50u); // a whole game, frame by frame
}

} // namespace
