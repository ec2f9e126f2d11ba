// Screens as PNG and as animated GIF: scaling, colours and what a decoder reads back.
#include "capture/capture.hpp"
#include "hosts/desktop/scaler.hpp"
#include "support/bmp_fixture.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

namespace {

capture::Frame striped_frame() {
    capture::Frame frame;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x)
            frame.pixels[std::size_t(y * pc::SCREEN_WIDTH + x)] = BYTE((x + y) % 2 ? 1 : 2);
    frame.colours[1] = {63, 0, 0};
    frame.colours[2] = {0, 21, 63};
    return frame;
}

TEST(Scaling, WholeNumberScalesGiveExactBlocksWithFullIntensity) {
    const capture::Image image = desktop::scaled(striped_frame(), 960, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x) {
            const bool odd = (x / 3 + y / 3) % 2;
            const BYTE* rgb = &image.rgb[std::size_t(y * 960 + x) * 3];
            ASSERT_EQ(rgb[0], odd ? 255 : 0) << x << "," << y;
            ASSERT_EQ(rgb[1], odd ? 0 : 85);
            ASSERT_EQ(rgb[2], odd ? 0 : 255);
        }
}

TEST(Scaling, AtFourThreeEveryScreenRowGetsThreeOrFourOutputRows) {
    const capture::Image image = desktop::scaled(striped_frame(), 960, 720);
    // Column 0 alternates by screen row; count the output rows that are mostly each row's.
    std::vector<int> rows_of(pc::SCREEN_HEIGHT, 0);
    for (int y = 0; y < 720; ++y) {
        const int nearest = int((y + 0.5) * pc::SCREEN_HEIGHT / 720);
        const bool odd = nearest % 2;
        const BYTE red = image.rgb[std::size_t(y * 960) * 3];
        if (odd ? red > 127 : red <= 127) ++rows_of[std::size_t(nearest)];
    }
    for (int row = 0; row < pc::SCREEN_HEIGHT; ++row) {
        EXPECT_GE(rows_of[std::size_t(row)], 3) << row;
        EXPECT_LE(rows_of[std::size_t(row)], 4) << row;
    }
}

// The window redraws only the output pixels that show changed screen pixels: drawing those alone
// over the old picture must give the whole new picture.
TEST(Scaling, RedrawingThePixelsThatShowAChangeGivesTheWholePicture) {
    for (auto [width, height] : {std::pair{960, 720}, {1440, 1080}, {333, 250}, {640, 400}}) {
        const capture::Frame before = striped_frame();
        capture::Frame after = before;
        for (int x = 0; x < 50; ++x) after.pixels[std::size_t(120 * pc::SCREEN_WIDTH + x)] = 1;
        after.pixels[std::size_t(121 * pc::SCREEN_WIDTH + 7)] = 0;
        std::vector<std::uint32_t> whole(std::size_t(width * height)), patched(whole.size());
        const desktop::Scaler scaler(width, height);
        scaler.scale(after, whole.data(), width);
        scaler.scale(before, patched.data(), width);
        const auto [first, end] = scaler.rows_showing(120, 122);
        const auto [left, right] = scaler.columns_showing(0, 50);
        EXPECT_GT(end, first);
        EXPECT_LT(right, width); // the columns right of the change are left alone
        scaler.scale(after, patched.data(), width, first, end, left, right);
        EXPECT_EQ(patched, whole) << width << "x" << height;
    }
}

TEST(Png, DecodesToTheImageWritten) {
    fixture::ScratchDirectory directory;
    const capture::Image image = desktop::scaled(striped_frame(), 960, 720);
    ASSERT_TRUE(capture::write_png("shot.png", image));
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, "shot.png"));
    read.format = PNG_FORMAT_RGB;
    std::vector<BYTE> pixels(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(read.width, 960u);
    EXPECT_EQ(read.height, 720u);
    EXPECT_EQ(pixels, image.rgb);
}

// Decodes a GIF and lays its frames over each other, as a viewer shows them.
std::vector<std::vector<GifColorType>> composited_frames(const char* path, int& width,
                                                         int& height) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    width = gif->SWidth;
    height = gif->SHeight;
    std::vector<GifColorType> canvas(std::size_t(width * height));
    std::vector<std::vector<GifColorType>> shown;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        EXPECT_NE(image.ImageDesc.ColorMap, nullptr) << "frame " << i << " has its own colours";
        EXPECT_EQ(image.ImageDesc.ColorMap->ColorCount, 256);
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const GifByteType index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                canvas[std::size_t((d.Top + y) * width + d.Left + x)] = d.ColorMap->Colors[index];
            }
        shown.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return shown;
}

TEST(Gif, EachFrameDecodesToItsScreenInItsOwnColours) {
    fixture::ScratchDirectory directory;
    capture::Frame first = striped_frame();
    capture::Frame second = first; // a small change
    for (int x = 100; x < 110; ++x) second.pixels[std::size_t(50 * pc::SCREEN_WIDTH + x)] = 3;
    second.colours[3] = {0, 63, 0};
    capture::Frame third = second; // new colours for the same pixels
    third.colours[1] = {10, 20, 30};
    const capture::Frame frames[] = {first, second, third};
    {
        capture::GifRecorder recorder("game.gif", 640, 400);
        ASSERT_TRUE(recorder.ok());
        for (const capture::Frame& frame : frames) recorder.add(frame, 10);
        ASSERT_TRUE(recorder.close());
    }
    int width = 0, height = 0;
    const auto shown = composited_frames("game.gif", width, height);
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    for (std::size_t f = 0; f < 3; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const pc::Colour& c =
                    frames[f]
                        .colours[frames[f].pixels[std::size_t(y / 2 * pc::SCREEN_WIDTH + x / 2)]];
                const GifColorType& got = shown[f][std::size_t(y * width + x)];
                ASSERT_EQ(got.Red, capture::eight_bits(c.red)) << f << " " << x << "," << y;
                ASSERT_EQ(got.Green, capture::eight_bits(c.green));
                ASSERT_EQ(got.Blue, capture::eight_bits(c.blue));
            }
}

} // namespace

namespace {

// A screenshot and a recording are files of the same kind for the player: the same mode.
TEST(Captures, PngAndGifFilesGetTheSameMode) {
    fixture::ScratchDirectory directory;
    const mode_t old_mask = ::umask(022);
    const capture::Frame frame{};
    ASSERT_TRUE(capture::write_png("shot.png", desktop::scaled(frame, 320, 240)));
    capture::GifRecorder gif("recording.gif", 320, 240);
    gif.add(frame, 10);
    ASSERT_TRUE(gif.close());
    ::umask(old_mask);
    struct stat png_status {
    }, gif_status{};
    ::stat("shot.png", &png_status);
    ::stat("recording.gif", &gif_status);
    EXPECT_EQ(png_status.st_mode & 0777, 0644u);
    EXPECT_EQ(gif_status.st_mode & 0777, png_status.st_mode & 0777);
}

} // namespace
