// Screens as PNG and as animated GIF: the one rule of their pixels, colours and what a decoder
// reads back.
#include "capture/capture.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_size_limit.hpp"
#include "support/gif_reader.hpp"
#include "support/striped_frame.hpp"
#include "support/system.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <random>
#include <sys/stat.h>

namespace {

// A screen of random pixels in 256 colours all different, so that each output pixel's colour
// names the one screen pixel it can have come from, up to the pixel's value.
capture::Frame random_frame() {
    capture::Frame frame;
    std::mt19937 random(7);
    for (BYTE& pixel : frame.pixels) pixel = BYTE(random() % 256);
    for (std::size_t i = 0; i < frame.colours.size(); ++i)
        frame.colours[i] = {BYTE(i % 64), BYTE(i / 4 % 64), BYTE(i * 7 % 64)};
    return frame;
}

// The screen painted block by block: each screen pixel covers the output pixels that begin
// inside it, in its colour made 8 bits.
std::vector<BYTE> painted_in_blocks(const capture::Frame& frame, int width, int height) {
    const auto block = [](int screen, int size, int screen_size) {
        const double scale = double(size) / screen_size;
        return std::pair{int(std::ceil(screen * scale)), int(std::ceil((screen + 1) * scale))};
    };
    std::vector<BYTE> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int sy = 0; sy < pc::SCREEN_HEIGHT; ++sy) {
        const auto [top, bottom] = block(sy, height, pc::SCREEN_HEIGHT);
        for (int sx = 0; sx < pc::SCREEN_WIDTH; ++sx) {
            const auto [left, right] = block(sx, width, pc::SCREEN_WIDTH);
            const pc::Colour& c =
                frame.colours[frame.pixels[std::size_t(sy * pc::SCREEN_WIDTH + sx)]];
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    BYTE* pixel = &rgb[std::size_t(y * width + x) * 3];
                    pixel[0] = capture::eight_bits(c.red), pixel[1] = capture::eight_bits(c.green);
                    pixel[2] = capture::eight_bits(c.blue);
                }
        }
    }
    return rgb;
}

TEST(ScreenImage, EachScreenPixelIsABlockOfWholePixelsInItsOwnColours) {
    const capture::Frame frame = random_frame();
    for (auto [width, height] :
         {std::pair{960, 720}, {640, 480}, {320, 200}, {961, 601}, {1000, 333}}) {
        const capture::Image image = capture::screen_image(frame, width, height);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        EXPECT_FALSE(image.alpha);
        const std::vector<BYTE> expected = painted_in_blocks(frame, width, height);
        ASSERT_EQ(image.rgb.size(), expected.size()) << width << "x" << height;
        const auto wrong = std::mismatch(image.rgb.begin(), image.rgb.end(), expected.begin());
        EXPECT_TRUE(wrong.first == image.rgb.end())
            << width << "x" << height << ": pixel " << (wrong.first - image.rgb.begin()) / 3 % width
            << "," << (wrong.first - image.rgb.begin()) / 3 / width;
    }
}

// A host with no room for the whole picture (the page's) takes it a row at a time: the same
// pixels, with an opaque alpha when it asks for one.
TEST(ScreenImage, ARowAtATimeIsThePictureRowByRow) {
    const capture::Frame frame = random_frame();
    for (auto [width, height] : {std::pair{960, 720}, {333, 250}})
        for (const bool alpha : {false, true}) {
            const capture::Image image = capture::screen_image(frame, width, height);
            const std::size_t channels = alpha ? 4 : 3;
            std::vector<BYTE> row(std::size_t(width) * channels);
            for (int y = 0; y < height; ++y) {
                capture::screen_image_row(frame, width, height, y, row.data(), alpha);
                for (int x = 0; x < width; ++x) {
                    const BYTE* want = &image.rgb[(std::size_t(y) * width + x) * 3];
                    const BYTE* got = &row[std::size_t(x) * channels];
                    ASSERT_TRUE(std::equal(want, want + 3, got)) << width << " " << x << "," << y;
                    if (alpha) {
                        ASSERT_EQ(got[3], 0xFF);
                    }
                }
            }
        }
}

TEST(ScreenImage, ColoursAreTheRegistersMadeEightBits) {
    capture::Frame frame{};
    frame.colours[0] = {63, 21, 1};
    const capture::Image image = capture::screen_image(frame, 3, 2);
    EXPECT_EQ(image.rgb, (std::vector<BYTE>{255, 85, 4, 255, 85, 4, 255, 85, 4, //
                                            255, 85, 4, 255, 85, 4, 255, 85, 4}));
}

TEST(Png, DecodesToTheScreenImageWritten) {
    fixture::ScratchDirectory directory;
    const capture::Frame frame = random_frame();
    ASSERT_TRUE(capture::write_png("shot.png", capture::screen_image(frame, 960, 720)));
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, "shot.png"));
    read.format = PNG_FORMAT_RGB;
    std::vector<BYTE> pixels(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(read.width, 960u);
    EXPECT_EQ(read.height, 720u);
    EXPECT_TRUE(pixels == painted_in_blocks(frame, 960, 720));
}

// What a viewer shows of each frame, every frame drawn in a table of 256 colours.
std::vector<std::vector<fixture::GifColour>> composited_frames(const char* path, int& width,
                                                               int& height) {
    fixture::GifFile gif = fixture::read_gif(path, true);
    EXPECT_TRUE(gif.opened);
    EXPECT_TRUE(gif.read);
    for (std::size_t i = 0; i < gif.colour_counts.size(); ++i)
        EXPECT_EQ(gif.colour_counts[i], 256) << "frame " << i << " has colours";
    width = gif.width;
    height = gif.height;
    return std::move(gif.shown);
}

TEST(Gif, EachFrameDecodesToItsScreenInItsOwnColours) {
    fixture::ScratchDirectory directory;
    capture::Frame first = fixture::striped_frame();
    capture::Frame second = first; // a small change
    for (int x = 100; x < 110; ++x) second.pixels[std::size_t(50 * pc::SCREEN_WIDTH + x)] = 3;
    second.colours[3] = {0, 63, 0};
    capture::Frame third = second; // new colours for the same pixels
    third.colours[1] = {10, 20, 30};
    const capture::Frame frames[] = {first, second, third};
    {
        capture::GifWriter writer("game.gif", 640, 400);
        ASSERT_TRUE(writer.ok());
        for (const capture::Frame& frame : frames) writer.add(frame, 10);
        ASSERT_TRUE(writer.close());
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
                const fixture::GifColour& got = shown[f][std::size_t(y * width + x)];
                ASSERT_EQ(got.red, capture::eight_bits(c.red)) << f << " " << x << "," << y;
                ASSERT_EQ(got.green, capture::eight_bits(c.green));
                ASSERT_EQ(got.blue, capture::eight_bits(c.blue));
            }
}

// A recording's frame and a screenshot of the same size and screen are the same picture, whether
// the frame is stored whole or as what changed over the one before.
TEST(Gif, AFrameHasThePixelsOfTheScreenImageOfItsSize) {
    const capture::Frame first = random_frame();
    capture::Frame second = first;
    for (int y = 61; y < 90; ++y)
        for (int x = 101; x < 150; ++x) second.pixels[std::size_t(y * pc::SCREEN_WIDTH + x)] ^= 1;
    for (auto [width, height] : {std::pair{640, 480}, {333, 250}}) {
        fixture::ScratchDirectory directory;
        {
            capture::GifWriter writer("game.gif", width, height);
            ASSERT_TRUE(writer.add(first, 10));
            ASSERT_TRUE(writer.add(second, 10));
            ASSERT_TRUE(writer.close());
        }
        int read_width = 0, read_height = 0;
        const auto shown = composited_frames("game.gif", read_width, read_height);
        ASSERT_EQ(shown.size(), 2u);
        ASSERT_EQ(read_width, width);
        ASSERT_EQ(read_height, height);
        for (std::size_t f = 0; f < 2; ++f) {
            const capture::Image image = capture::screen_image(f ? second : first, width, height);
            std::vector<BYTE> rgb;
            for (const fixture::GifColour& c : shown[f])
                rgb.insert(rgb.end(), {c.red, c.green, c.blue});
            EXPECT_TRUE(rgb == image.rgb) << width << "x" << height << " frame " << f;
        }
    }
}

} // namespace

namespace {

// A screenshot and a recording are files of the same kind for the player: the same mode.
TEST(Captures, PngAndGifFilesGetTheSameMode) {
    fixture::ScratchDirectory directory;
    const auto old_mask = ::umask(022);
    const capture::Frame frame{};
    ASSERT_TRUE(capture::write_png("shot.png", capture::screen_image(frame, 320, 240)));
    capture::GifWriter gif("recording.gif", 320, 240);
    gif.add(frame, 10);
    ASSERT_TRUE(gif.close());
    ::umask(old_mask);
    struct stat png_status {
    }, gif_status{};
    ::stat("shot.png", &png_status);
    ::stat("recording.gif", &gif_status);
    if (fixture::modes_kept()) {
        EXPECT_EQ(png_status.st_mode & 0777, 0644u);
    }
    EXPECT_EQ(gif_status.st_mode & 0777, png_status.st_mode & 0777);
}

} // namespace

namespace {

int sum(const std::vector<int>& delays) {
    int total = 0;
    for (int delay : delays) total += delay;
    return total;
}

// The striped screen with a short line at row `mark`, so that every frame differs.
capture::Frame marked_frame(int mark) {
    capture::Frame frame = fixture::striped_frame();
    for (int x = 0; x < 20; ++x)
        frame.pixels[std::size_t(mark % pc::SCREEN_HEIGHT * pc::SCREEN_WIDTH + x)] = 3;
    return frame;
}

// A screen of noise, which no compression makes small.
capture::Frame noisy_frame() {
    capture::Frame frame = fixture::striped_frame();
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
        capture::GifWriter writer("game.gif", 320, 200);
        for (const capture::Frame& frame : frames) ASSERT_TRUE(writer.add(frame, 10));
        ASSERT_TRUE(writer.close());
    }
    const fixture::GifFile read = fixture::read_gif("game.gif");
    ASSERT_TRUE(read.read);
    EXPECT_TRUE(read.file_colours);
    EXPECT_EQ(read.own_colours, (std::vector<bool>{false, false, false, true, false}));
    int width = 0, height = 0; // and each is seen in its colours
    const auto shown = composited_frames("game.gif", width, height);
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t f = 0; f < 5; ++f) {
        const pc::Colour& c = frames[f].colours[frames[f].pixels[1]];
        EXPECT_EQ(shown[f][1].green, capture::eight_bits(c.green)) << f;
        EXPECT_EQ(shown[f][1].blue, capture::eight_bits(c.blue)) << f;
    }
}

// A frame's delay holds 655.35 s at most: a screen held longer is the same picture again.
TEST(Gif, AScreenHeldLongerThanADelayHoldsGoesInAsSeveralFrames) {
    for (int held_cs : {65'535, 65'536, 68'000, 200'000}) {
        fixture::ScratchDirectory directory;
        {
            capture::GifWriter writer("long.gif", 320, 200);
            ASSERT_TRUE(writer.add(marked_frame(0), held_cs));
            ASSERT_TRUE(writer.add(marked_frame(1), 10));
            ASSERT_TRUE(writer.close());
        }
        fixture::GifFile read = fixture::read_gif("long.gif");
        ASSERT_TRUE(read.read);
        ASSERT_GE(read.delays_cs.size(), 2u);
        EXPECT_EQ(read.delays_cs.back(), 10);
        read.delays_cs.pop_back();
        EXPECT_EQ(sum(read.delays_cs), held_cs) << held_cs;
        for (int delay : read.delays_cs) EXPECT_GE(delay, 2) << held_cs;
        int width = 0, height = 0; // all of them the same picture
        const auto shown = composited_frames("long.gif", width, height);
        for (std::size_t f = 1; f + 1 < shown.size(); ++f)
            EXPECT_TRUE(std::equal(shown[f].begin(), shown[f].end(), shown[0].begin()))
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
        capture::GifWriter writer("paced.gif", 160, 100);
        capture::GifPacer pacer(writer);
        for (; at < START_US + LENGTH_US; ++screens) {
            ASSERT_TRUE(pacer.show(marked_frame(screens), at));
            at += intervals[std::size_t(screens) % intervals.size()];
        }
        ASSERT_TRUE(pacer.finish(at));
        ASSERT_TRUE(writer.close());
    }
    const fixture::GifFile read = fixture::read_gif("paced.gif");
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

// The screen shown last is where the recording ends, however soon after it the recording is
// stopped: a viewer ends on it, and the delays still add up to the recording's time.
struct LastScreen {
    const char* name;
    std::int64_t after_the_one_before_us; // the last screen came this long after the one before
    std::int64_t stopped_after_us;        // and the recording stopped this long after it
};

void PrintTo(const LastScreen& last, std::ostream* out) {
    *out << last.name;
}

class GifEnd : public testing::TestWithParam<LastScreen> {};

std::vector<BYTE> rgb_of(const std::vector<fixture::GifColour>& shown) {
    std::vector<BYTE> rgb;
    for (const fixture::GifColour& c : shown) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    return rgb;
}

TEST_P(GifEnd, EndsOnTheScreenShownLast) {
    fixture::ScratchDirectory directory;
    constexpr int WIDTH = 160, HEIGHT = 100, SCREENS = 5;
    std::int64_t at = 1'000'000;
    const std::int64_t start = at;
    {
        capture::GifWriter writer("ended.gif", WIDTH, HEIGHT);
        capture::GifPacer pacer(writer);
        for (int i = 0; i < SCREENS - 1; ++i, at += 109'863)
            ASSERT_TRUE(pacer.show(marked_frame(i), at));
        at += GetParam().after_the_one_before_us - 109'863;
        ASSERT_TRUE(pacer.show(marked_frame(SCREENS - 1), at));
        at += GetParam().stopped_after_us;
        ASSERT_TRUE(pacer.finish(at));
        ASSERT_TRUE(writer.close());
    }
    int width = 0, height = 0;
    const auto shown = composited_frames("ended.gif", width, height);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(rgb_of(shown.back()) ==
                capture::screen_image(marked_frame(SCREENS - 1), WIDTH, HEIGHT).rgb);
    const fixture::GifFile read = fixture::read_gif("ended.gif");
    EXPECT_NEAR(sum(read.delays_cs) * 10'000.0, double(at - start), 10'000.0);
    for (int delay : read.delays_cs) EXPECT_GE(delay, 2);
}

INSTANTIATE_TEST_SUITE_P(Stops, GifEnd,
                         testing::Values(LastScreen{"AsItCame", 109'863, 0},
                                         LastScreen{"AHundredthAfter", 109'863, 9'000},
                                         LastScreen{"UnderTwoHundredthsAfter", 109'863, 14'000},
                                         LastScreen{"AsItCameRightAfterAShortOne", 25'000, 0},
                                         LastScreen{"SecondsAfter", 109'863, 3'000'000}),
                         [](const testing::TestParamInfo<LastScreen>& last) {
                             return std::string(last.param.name);
                         });

// A long recording of screens at a window's uneven pace, with a few screens held longer than a
// frame's delay holds: read back, each screen begins at its own time to the nearest hundredth,
// however many hundredths' parts went before it.
TEST(Gif, EachScreenOfALongRecordingBeginsAtItsTimeToTheNearestHundredth) {
    fixture::ScratchDirectory directory;
    constexpr int SCREENS = 1000;
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::int64_t> jitter_us(-4'000, 4'000);
    std::vector<std::int64_t> shown_us{3'000'017};
    for (int i = 1; i <= SCREENS; ++i) {
        std::int64_t interval = 110'000 + jitter_us(random);
        // every 250th screen after a long stay: about 11, 22, 34 and 45 minutes
        if (i % 250 == 0) interval += i * 2'700'000'000 / SCREENS;
        shown_us.push_back(shown_us.back() + interval);
    }
    {
        // Tall enough for every screen's mark, narrow so that the frames read back stay small.
        capture::GifWriter writer("long.gif", 16, pc::SCREEN_HEIGHT);
        capture::GifPacer pacer(writer);
        for (int i = 0; i < SCREENS; ++i)
            ASSERT_TRUE(pacer.show(marked_frame(i), shown_us[std::size_t(i)]));
        ASSERT_TRUE(pacer.finish(shown_us.back()));
        ASSERT_TRUE(writer.close());
    }
    const fixture::GifFile read = fixture::read_gif("long.gif");
    ASSERT_TRUE(read.read);
    int width = 0, height = 0;
    const auto shown = composited_frames("long.gif", width, height);
    ASSERT_EQ(shown.size(), read.delays_cs.size());
    // Where each screen begins: the pictures that differ from the one before; each frame's time
    // is the delays before it.
    std::vector<std::int64_t> begins_cs;
    std::int64_t at_cs = 0;
    for (std::size_t f = 0; f < shown.size(); ++f) {
        const bool same =
            f > 0 && std::equal(shown[f].begin(), shown[f].end(), shown[f - 1].begin());
        if (!same) begins_cs.push_back(at_cs);
        at_cs += read.delays_cs[f];
    }
    begins_cs.push_back(at_cs); // and where the recording ends
    ASSERT_EQ(begins_cs.size(), std::size_t(SCREENS) + 1);
    for (std::size_t i = 0; i < begins_cs.size(); ++i)
        ASSERT_LE(std::abs(begins_cs[i] * 10'000 - (shown_us[i] - shown_us[0])), 5'000)
            << "screen " << i << " begins at " << begins_cs[i] << " hundredths";
}

// A disk that is full, or fills up half-way: the failure says why, and no broken file stays.
TEST(Png, AFullDiskSaysWhyAndLeavesNoFile) {
    if (!fixture::FileSizeLimit::in_force())
        GTEST_SKIP() << "this system sets no limit on the size of a file a process writes";
    fixture::ScratchDirectory directory;
    const capture::Image image = capture::screen_image(noisy_frame(), 960, 720);
    std::string why;
    EXPECT_FALSE(capture::write_png("/dev/full", image, &why));
    EXPECT_EQ(why, "the disk is full");
    EXPECT_TRUE(std::filesystem::exists("/dev/full")); // a device is never removed
    {
        const fixture::FileSizeLimit limit(10'000);
        EXPECT_FALSE(capture::write_png("shot.png", image, &why));
    }
    EXPECT_EQ(why, "file too large");
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
    EXPECT_FALSE(capture::write_png("no/folder/shot.png", image, &why));
    EXPECT_EQ(why, "no such file or folder");
}

TEST(Gif, AFullDiskSaysWhyAtOnceAndLeavesNoFile) {
    if (!fixture::FileSizeLimit::in_force())
        GTEST_SKIP() << "this system sets no limit on the size of a file a process writes";
    fixture::ScratchDirectory directory;
    {
        capture::GifWriter writer("/dev/full", 320, 200);
        EXPECT_FALSE(writer.start(fixture::striped_frame().colours)); // before any frame
        EXPECT_EQ(writer.why(), "the disk is full");
        EXPECT_FALSE(writer.ok());
        EXPECT_FALSE(writer.add(fixture::striped_frame(), 10));
        EXPECT_FALSE(writer.close());
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    {
        const fixture::FileSizeLimit limit(10'000);
        capture::GifWriter writer("recording.gif", 320, 200);
        EXPECT_TRUE(writer.start(fixture::striped_frame().colours));
        EXPECT_TRUE(writer.ok());
        EXPECT_FALSE(writer.add(noisy_frame(), 10)); // that frame does not fit
        EXPECT_EQ(writer.why(), "file too large");
        EXPECT_FALSE(writer.close());
    }
    EXPECT_FALSE(std::filesystem::exists("recording.gif"));
    const capture::GifWriter nowhere("no/folder/recording.gif", 320, 200);
    EXPECT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.why(), "no such file or folder");
}

} // namespace
