// The five generated pictures: their file layout, what the program reads back from them, and
// how clearly the game's bucket and apples stand out from the game picture.
#include "machine/machine.hpp"
#include "picture/photo.hpp"
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "tools/painter/bmp.hpp"
#include "tools/painter/palette.hpp"
#include "tools/painter/pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace painter {
// Stands in painter so that GoogleTest finds it by argument-dependent lookup; a failing case then
// shows the file's name instead of the raw bytes of the parameter.
void PrintTo(const PictureFile& file, std::ostream* out) {
    *out << file.name;
}
} // namespace painter

namespace {

using painter::Canvas;

// Each byte is widened before its shift, since a BYTE would otherwise become a signed int and one
// of 128 or more would reach the sign bit at 24. The caller must make sure that at + 3 is inside
// the vector.
std::uint32_t le32(const std::vector<BYTE>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<BYTE>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

class PictureFile : public ::testing::TestWithParam<painter::PictureFile> {};

TEST_P(PictureFile, HasTheFixedLayoutOfAnEightBitBmp) {
    const Canvas canvas = GetParam().draw();
    const std::vector<BYTE> bytes = painter::bmp_bytes(canvas);
    // 14 + 40 bytes of headers, 256 colours of 4 bytes and 320 x 200 pixels: 54 + 1024 + 64000. An
    // ASSERT, because the reads below index the vector unchecked.
    ASSERT_EQ(bytes.size(), 65078u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(bytes, 2), 65078u); // file size
    EXPECT_EQ(le32(bytes, 10), 1078u); // pixels after the two headers and 256 colours
    EXPECT_EQ(le32(bytes, 14), 40u);   // information header
    EXPECT_EQ(le32(bytes, 18), 320u);
    EXPECT_EQ(le32(bytes, 22), 200u); // positive height: bottom-up rows
    EXPECT_EQ(le16(bytes, 26), 1);
    EXPECT_EQ(le16(bytes, 28), 8);
    EXPECT_EQ(le32(bytes, 30), 0u); // uncompressed
    EXPECT_EQ(le32(bytes, 34), 64000u);
}

// The bytes of each picture as every build draws them, desktop or web, whatever the compiler
// (FNV-1a, 64 bits, over the whole file). tests/web/web_test.py reads this table to check the
// site's pictures. A change to the painter that is meant to change a picture changes its line.
struct PictureChecksum {
    const char* name;
    std::uint64_t fnv1a;
};
constexpr PictureChecksum PICTURE_CHECKSUMS[] = {{"start.bmp", 0xf4e752909cd88394},
                                                 {"Instru.bmp", 0x7111d992dd5c12cf},
                                                 {"Credits.bmp", 0xa27c0a52fe09eba7},
                                                 {"wallgm.bmp", 0x904fb42ae22b9f6a},
                                                 {"TheEnd.bmp", 0xb1da6d8c043fd7c8}};

// The order matters: the byte goes in by exclusive or first, then the multiplication, which wraps
// modulo 2^64 as part of the hash.
std::uint64_t fnv1a(const std::vector<BYTE>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (BYTE b : bytes) hash = (hash ^ b) * 0x100000001b3;
    return hash;
}

TEST_P(PictureFile, IsTheSameByteForByteOnEveryBuild) {
    // Names are compared as string_views, by their characters and case; comparing the two char
    // pointers would only compare addresses. A picture added to the painter needs its own line in
    // the table, or the ASSERT below fails.
    const auto known = std::find_if(
        std::begin(PICTURE_CHECKSUMS), std::end(PICTURE_CHECKSUMS),
        [](const PictureChecksum& c) { return std::string_view(c.name) == GetParam().name; });
    ASSERT_NE(known, std::end(PICTURE_CHECKSUMS));
    // On a mismatch the message gives the new hash in hexadecimal, in the form the table takes.
    EXPECT_EQ(fnv1a(painter::bmp_bytes(GetParam().draw())), known->fnv1a)
        << std::hex << "0x" << fnv1a(painter::bmp_bytes(GetParam().draw()));
}

// A round trip: the painter's bytes go to a file, the program's own reader loads it, and the
// screen and colour table are compared with the canvas. It also shows that the bottom-up rows of
// the file come out the right way up.
TEST_P(PictureFile, ReadsBackAsDrawnWithBlackAndWhiteForTheConsole) {
    const Canvas canvas = GetParam().draw();
    fixture::ScratchDirectory directory;
    directory.write(GetParam().name, painter::bmp_bytes(canvas));
    // Kept in a string that outlives the run, as the record below holds only a pointer to its
    // characters.
    const std::string name = GetParam().name;
    scripted::run({}, [&] {
        const PHOTOARRAY record{name.c_str(), ERRORMSG, HEADER, PALETTE, SCRLINE};
        PRINTPHOTOBYARRAY(&record);
    });
    const pc::Hardware& pc = pc::the_pc();
    EXPECT_EQ(std::memcmp(pc.video.data(), canvas.pixels.data(), pc.video.size()), 0);
    for (int i = 0; i < 256; ++i) {
        const painter::Rgb& drawn = canvas.colours[std::size_t(i)];
        // The colour table has six bits a channel, so the two lowest bits are dropped: 255 and 252
        // both become 63, 128 becomes 32.
        EXPECT_EQ(pc.colours[std::size_t(i)],
                  (pc::Colour{BYTE(drawn.red >> 2), BYTE(drawn.green >> 2), BYTE(drawn.blue >> 2)}))
            << i;
    }
    // The loop only compares with what was drawn; these two entries must have fixed values in
    // every picture.
    EXPECT_EQ(pc.colours[0], (pc::Colour{0, 0, 0}));
    EXPECT_EQ(pc.colours[15], (pc::Colour{63, 63, 63}));
}

INSTANTIATE_TEST_SUITE_P(Five, PictureFile, ::testing::ValuesIn(painter::PICTURE_FILES),
                         [](const auto& param_info) {
                             // GoogleTest takes no dot in a test's name, so the extension is cut
                             // off: "start.bmp" becomes "start".
                             std::string name = param_info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// CIE L*a*b* distance (1976) between two colours of the table: about 2 is the least a person
// sees; 40 is a difference no one misses.
double colour_distance(const painter::Rgb& a, const painter::Rgb& b) {
    // Undoes the sRGB curve, goes to XYZ with each axis divided by its white value, then to
    // L*a*b*. White gives x = y = z = 1, so L* is 100 and the other two 0; black gives 0 for all
    // three, which puts the two 100 apart.
    const auto lab = [](const painter::Rgb& c) {
        const auto linear = [](BYTE v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        const double r = linear(c.red), g = linear(c.green), bl = linear(c.blue);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.9505;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.089;
        // The straight piece near zero meets the cube root; at t = 0 it gives 16/116, which makes
        // L* exactly 0 for black.
        const auto f = [](double t) {
            return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
        };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The least distance between a colour and every colour of the picture within a region.
double least_distance(const Canvas& canvas, BYTE index, int top, int bottom) {
    // A set, so that each colour is measured once and not for each of its pixels. Both rows are
    // included. If the picture itself uses the index in these rows, the distance is 0 and the
    // caller's check fails.
    std::set<BYTE> background;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < Canvas::W; ++x) background.insert(canvas.get(x, y));
    double least = 1e9;
    for (BYTE other : background)
        least = std::min(least, colour_distance(canvas.colours[index], canvas.colours[other]));
    return least;
}

TEST(GamePicture, BucketAndApplesStandOutFromEverythingBehindThem) {
    const Canvas game = painter::draw_game();
    constexpr double CLEARLY_DIFFERENT = 40;
    // Apples are drawn from row 8 down to the bottom, anywhere across; the bucket in rows 180-199.
    EXPECT_GE(least_distance(game, painter::GAME_APPLE, 8, 199), CLEARLY_DIFFERENT);
    // Only the bucket's own rows count here: a similar colour higher up never lies behind it.
    EXPECT_GE(least_distance(game, painter::GAME_BUCKET, 180, 199), CLEARLY_DIFFERENT);
    EXPECT_GE(
        colour_distance(game.colours[painter::GAME_APPLE], game.colours[painter::GAME_BUCKET]),
        CLEARLY_DIFFERENT);
}

TEST(GamePicture, TheCountsCellsLieOnBlack) {
    const Canvas game = painter::draw_game();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9 * 8; ++x) ASSERT_EQ(game.get(x, y), painter::BLACK) << x << "," << y;
}

TEST(EndPicture, TheFinalCountsCellsLieInsideABlackFrame) {
    const Canvas end = painter::draw_end();
    for (int y = 118; y < 130; ++y)
        for (int x = 134; x < 170; ++x) ASSERT_EQ(end.get(x, y), painter::BLACK) << x << "," << y;
}

} // namespace

namespace {

// The end is exclusive: a ramp with first 10 and count 4 holds 10 to 13.
bool in_ramp(BYTE index, painter::Ramp ramp) {
    return index >= ramp.first && index < ramp.first + ramp.count;
}

// A box of pixels; empty while right < left.
struct Box {
    // The edges are inclusive and start inside out, so the first pixel added sets all four: after
    // add(5, 7) the box is 5, 7, 5, 7.
    int left = Canvas::W, top = Canvas::H, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
    }
};

// The box spans every match, however scattered, so one stray pixel widens it; callers narrow the
// search with their own bounds on x and y.
Box pixels_where(const Canvas& canvas, const std::function<bool(int, int, BYTE)>& wanted) {
    Box box;
    for (int y = 0; y < Canvas::H; ++y)
        for (int x = 0; x < Canvas::W; ++x)
            if (wanted(x, y, canvas.get(x, y))) box.add(x, y);
    return box;
}

TEST(HomePicture, TheSubtitleStandsClearOfTheClouds) {
    Canvas home = painter::draw_home();
    Canvas scratch;
    // The palette is loaded into a throwaway canvas just to learn which indices the clouds use;
    // the picture under test is not touched.
    const painter::Ramp cloud = painter::load_palette(scratch).cloud;
    const std::string subtitle = "catch the falling apples";
    // The text, its centring and its row are stated here and not read from the picture, so moving
    // the subtitle in the painter means changing them too.
    const int left = (Canvas::W - Canvas::text_width(subtitle, 1)) / 2, top = 46;
    constexpr int MARGIN = 2;
    const Box clouds = pixels_where(home, [&](int x, int y, BYTE index) {
        return in_ramp(index, cloud) && x >= left - MARGIN &&
               x <= left + Canvas::text_width(subtitle, 1) + MARGIN && y >= top - MARGIN &&
               y <= top + 8 + MARGIN;
    });
    // Passes when no cloud pixel was found: an untouched box has right -1 and left 320.
    EXPECT_LT(clouds.right, clouds.left) << "a cloud at " << clouds.left << "," << clouds.top;
}

// The labels of a menu start in the same column, whatever their first letter.
TEST(HomePicture, TheMenuLabelsLineUp) {
    const Canvas home = painter::draw_home();
    std::vector<int> lefts;
    for (int y : {108, 126, 144, 162}) { // the key lines
        const Box label = pixels_where(home, [&](int x, int row, BYTE index) {
            return index == painter::CREAM && x > 120 && row >= y && row < y + 14;
        });
        lefts.push_back(label.left);
    }
    // Compared as whole vectors, so a failure prints all four columns.
    EXPECT_EQ(lefts, std::vector<int>(4, lefts[0]));
}

TEST(CreditsPicture, TheAppleHasRoomInsideThePage) {
    const Canvas credits = painter::draw_credits();
    Canvas scratch;
    const painter::Ramp apple = painter::load_palette(scratch).apple;
    // The -1 is there because the edges are inclusive: columns 18 to 301, rows 32 to 171.
    const Box page{18, 32, 18 + 284 - 1, 32 + 140 - 1};
    const Box drawn = pixels_where(credits, [&](int x, int y, BYTE index) {
        return in_ramp(index, apple) && x > page.left && x < page.right && y > page.top &&
               y < page.bottom;
    });
    // The insets keep ink near the page's edges and in its top 30 rows out of the text's box.
    const Box text = pixels_where(credits, [&](int x, int y, BYTE index) {
        return index == painter::INK && x > page.left + 10 && x < page.right - 10 &&
               y > page.top + 30 && y < page.bottom - 1;
    });
    constexpr int ROOM = 4;
    // Without this, a missing apple would pass the next check, its box's bottom being -1.
    ASSERT_GE(drawn.right, drawn.left);
    // The one more is for the page's last row: the apple may reach row 166, which leaves 167 to
    // 170 clear above row 171.
    EXPECT_GE(page.bottom - drawn.bottom, ROOM + 1);
    EXPECT_GE(drawn.top - text.bottom, ROOM) << "the apple touches the text";
}

} // namespace
