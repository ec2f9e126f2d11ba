// Screens as PNG and as animated GIF: scaling, colours and what a decoder reads back.
#include "capture/capture.hpp"
#include "hosts/desktop/scaler.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_size_limit.hpp"

#include <filesystem>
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
        // its own colours, or the file's
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        EXPECT_NE(colours, nullptr) << "frame " << i << " has colours";
        if (!colours) break;
        EXPECT_EQ(colours->ColorCount, 256);
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const GifByteType index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                canvas[std::size_t((d.Top + y) * width + d.Left + x)] = colours->Colors[index];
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

namespace {

// What a decoder reads of a GIF's frames: how long each shows, and whose colours it is in.
struct GifFrames {
    bool read = false;
    bool file_colours = false; // the file has a table of its own
    std::vector<int> delays_cs;
    std::vector<bool> own_colours; // each frame carries a table of its own
};

GifFrames read_gif(const char* path) {
    GifFrames frames;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (!gif) return frames;
    frames.read = DGifSlurp(gif) == GIF_OK;
    frames.file_colours = gif->SColorMap != nullptr;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        frames.delays_cs.push_back(control.DelayTime);
        frames.own_colours.push_back(gif->SavedImages[i].ImageDesc.ColorMap != nullptr);
    }
    DGifCloseFile(gif, &error);
    return frames;
}

int sum(const std::vector<int>& delays) {
    int total = 0;
    for (int delay : delays) total += delay;
    return total;
}

// The striped screen with a short line at row `mark`, so that every frame differs.
capture::Frame marked_frame(int mark) {
    capture::Frame frame = striped_frame();
    for (int x = 0; x < 20; ++x)
        frame.pixels[std::size_t(mark % pc::SCREEN_HEIGHT * pc::SCREEN_WIDTH + x)] = 3;
    return frame;
}

// A screen of noise, which no compression makes small.
capture::Frame noisy_frame() {
    capture::Frame frame = striped_frame();
    std::uint32_t state = 12345;
    for (BYTE& pixel : frame.pixels) {
        state = state * 1103515245u + 12345u;
        pixel = BYTE(state >> 24);
    }
    for (int i = 0; i < 256; ++i)
        frame.colours[std::size_t(i)] = {BYTE(i % 64), BYTE(i * 7 % 64), BYTE(i * 13 % 64)};
    return frame;
}

TEST(Gif, FramesInTheFilesColoursCarryNoTableOfTheirOwn) {
    fixture::ScratchDirectory directory;
    capture::Frame recoloured = marked_frame(3);
    recoloured.colours[2] = {40, 40, 0};
    const capture::Frame frames[] = {marked_frame(0), marked_frame(1), marked_frame(2), recoloured,
                                     marked_frame(4)};
    {
        capture::GifRecorder recorder("game.gif", 320, 200);
        for (const capture::Frame& frame : frames) ASSERT_TRUE(recorder.add(frame, 10));
        ASSERT_TRUE(recorder.close());
    }
    const GifFrames read = read_gif("game.gif");
    ASSERT_TRUE(read.read);
    EXPECT_TRUE(read.file_colours);
    EXPECT_EQ(read.own_colours, (std::vector<bool>{false, false, false, true, false}));
    int width = 0, height = 0; // and each is seen in its colours
    const auto shown = composited_frames("game.gif", width, height);
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t f = 0; f < 5; ++f) {
        const pc::Colour& c = frames[f].colours[frames[f].pixels[1]];
        EXPECT_EQ(shown[f][1].Green, capture::eight_bits(c.green)) << f;
        EXPECT_EQ(shown[f][1].Blue, capture::eight_bits(c.blue)) << f;
    }
}

// A frame's delay holds 655.35 s at most: a screen held longer is the same picture again.
TEST(Gif, AScreenHeldLongerThanADelayHoldsGoesInAsSeveralFrames) {
    for (int held_cs : {65'535, 65'536, 68'000, 200'000}) {
        fixture::ScratchDirectory directory;
        {
            capture::GifRecorder recorder("long.gif", 320, 200);
            ASSERT_TRUE(recorder.add(marked_frame(0), held_cs));
            ASSERT_TRUE(recorder.add(marked_frame(1), 10));
            ASSERT_TRUE(recorder.close());
        }
        GifFrames read = read_gif("long.gif");
        ASSERT_TRUE(read.read);
        ASSERT_GE(read.delays_cs.size(), 2u);
        EXPECT_EQ(read.delays_cs.back(), 10);
        read.delays_cs.pop_back();
        EXPECT_EQ(sum(read.delays_cs), held_cs) << held_cs;
        for (int delay : read.delays_cs) EXPECT_GE(delay, 2) << held_cs;
        int width = 0, height = 0; // all of them the same picture
        const auto shown = composited_frames("long.gif", width, height);
        for (std::size_t f = 1; f + 1 < shown.size(); ++f)
            EXPECT_TRUE(std::equal(shown[f].begin(), shown[f].end(), shown[0].begin(),
                                   [](const GifColorType& a, const GifColorType& b) {
                                       return a.Red == b.Red && a.Green == b.Green &&
                                              a.Blue == b.Blue;
                                   }))
                << held_cs << " frame " << f;
    }
}

// Screens at a window's paces, for 8.2 s: the delays add up to the time they were shown.
struct Pace {
    const char* name;
    std::vector<std::int64_t> intervals_us; // between screens, over and over
    bool every_screen;                      // none shorter than a viewer's shortest delay
};

void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.name;
}

class GifPacing : public testing::TestWithParam<Pace> {};

TEST_P(GifPacing, DelaysAddUpToTheRecordingsTime) {
    fixture::ScratchDirectory directory;
    constexpr std::int64_t START_US = 5'000'123, LENGTH_US = 8'200'000;
    const std::vector<std::int64_t>& intervals = GetParam().intervals_us;
    std::int64_t at = START_US;
    int screens = 0;
    {
        capture::GifRecorder recorder("paced.gif", 160, 100);
        capture::GifPacer pacer(recorder);
        for (; at < START_US + LENGTH_US; ++screens) {
            ASSERT_TRUE(pacer.show(marked_frame(screens), at));
            at += intervals[std::size_t(screens) % intervals.size()];
        }
        ASSERT_TRUE(pacer.finish(at));
        ASSERT_TRUE(recorder.close());
    }
    const GifFrames read = read_gif("paced.gif");
    ASSERT_TRUE(read.read);
    EXPECT_NEAR(sum(read.delays_cs) * 10'000.0, double(at - START_US), 10'000.0);
    for (int delay : read.delays_cs) EXPECT_GE(delay, 2); // viewers slow anything shorter
    if (GetParam().every_screen) {
        EXPECT_EQ(read.delays_cs.size(), std::size_t(screens));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paces, GifPacing,
    testing::Values(Pace{"TwoTimerTicks", {109'863}, true}, Pace{"OneTimerTick", {54'932}, true},
                    Pace{"Seventy", {14'286}, false},
                    Pace{"Uneven", {109'863, 14'000, 33'333, 250'000, 7'000, 7'000, 91'000}, false},
                    Pace{"AllTooShort", {4'000}, false}),
    [](const testing::TestParamInfo<Pace>& pace) { return std::string(pace.param.name); });

// A disk that is full, or fills up half-way: the failure says why, and no broken file stays.
TEST(Png, AFullDiskSaysWhyAndLeavesNoFile) {
    fixture::ScratchDirectory directory;
    const capture::Image image = desktop::scaled(noisy_frame(), 960, 720);
    std::string why;
    EXPECT_FALSE(capture::write_png("/dev/full", image, &why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_TRUE(std::filesystem::exists("/dev/full")); // a device is never removed
    {
        const fixture::FileSizeLimit limit(10'000);
        EXPECT_FALSE(capture::write_png("shot.png", image, &why));
    }
    EXPECT_EQ(why, "File too large");
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
    EXPECT_FALSE(capture::write_png("no/folder/shot.png", image, &why));
    EXPECT_EQ(why, "No such file or directory");
}

TEST(Gif, AFullDiskSaysWhyAtOnceAndLeavesNoFile) {
    fixture::ScratchDirectory directory;
    {
        capture::GifRecorder recorder("/dev/full", 320, 200);
        EXPECT_FALSE(recorder.start(striped_frame().colours)); // before any frame
        EXPECT_EQ(recorder.why(), "No space left on device");
        EXPECT_FALSE(recorder.ok());
        EXPECT_FALSE(recorder.add(striped_frame(), 10));
        EXPECT_FALSE(recorder.close());
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    {
        const fixture::FileSizeLimit limit(10'000);
        capture::GifRecorder recorder("recording.gif", 320, 200);
        EXPECT_TRUE(recorder.start(striped_frame().colours));
        EXPECT_TRUE(recorder.ok());
        EXPECT_FALSE(recorder.add(noisy_frame(), 10)); // that frame does not fit
        EXPECT_EQ(recorder.why(), "File too large");
        EXPECT_FALSE(recorder.close());
    }
    EXPECT_FALSE(std::filesystem::exists("recording.gif"));
    const capture::GifRecorder nowhere("no/folder/recording.gif", 320, 200);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.why(), "No such file or directory");
}

} // namespace
