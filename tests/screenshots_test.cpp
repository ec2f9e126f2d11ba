// The screenshot tool plays its visit and writes pictures that decode.
#include "support/bmp_fixture.hpp"

#include <cstdlib>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

namespace {

TEST(ScreenshotTool, WritesFivePngsAndAGifThatDecode) {
    fixture::ScratchDirectory directory;
    const std::string command = std::string("'") + SCREENSHOTS_TOOL + "' '" + PICTURES_DIR + "' '" +
                                directory.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name :
         {"home.png", "instructions.png", "credits.png", "game.png", "end.png"}) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, name)) << name;
        EXPECT_EQ(image.width * 3, image.height * 4) << name; // 4:3
        png_image_free(&image);
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName("game.gif", &error);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth * 3, gif->SHeight * 4);
    EXPECT_GT(gif->ImageCount, 50); // a whole game, frame by frame
    DGifCloseFile(gif, &error);
}

} // namespace
