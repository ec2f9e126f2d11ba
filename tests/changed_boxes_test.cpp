// The changed parts of a screen, as the desktop, the page and the GIF writer draw them.
#include "screen/changed_boxes.hpp"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The boxes found against every pixel compared: every changed pixel lies in a box, no box
// reaches past the changes of its rows, and boxes never overlap.
TEST(ChangedBoxes, CoverEveryChangeAndNothingBeyond) {
    // The seed is fixed, so every run draws the same 200 pairs of screens and a trial number in a
    // failure message can be reproduced.
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        screen::ScreenPixels before{}, now{};
        for (BYTE& p : before) p = BYTE(random() % 4);
        now = before;
        // Zero spots is possible: the screens are then equal and no box may be found.
        const int spots = int(random() % 40);
        for (int i = 0; i < spots; ++i) { // rectangles of change, as moving objects make
            const int x = int(random() % 320), y = int(random() % 200);
            const int w = 1 + int(random() % 12), h = 1 + int(random() % 12);
            // Clipped to the screen: a spot at x 315 and 12 wide would otherwise run on into the
            // next row. Where two spots overlap, the second flip restores the pixel, so changes
            // also get holes and ragged shapes.
            for (int yy = y; yy < std::min(200, y + h); ++yy)
                for (int xx = x; xx < std::min(320, x + w); ++xx)
                    now[std::size_t(yy * 320 + xx)] ^= 1;
        }
        const screen::Boxes boxes = screen::changed_boxes(before, now);
        // Counts the boxes over each pixel: 2 or more is an overlap, 0 on a changed pixel a miss.
        std::vector<int> covering(pc::SCREEN_BYTES, 0);
        for (const screen::Box& box : boxes)
            for (int y = box.y; y < box.y + box.height; ++y)
                for (int x = box.x; x < box.x + box.width; ++x)
                    ++covering[std::size_t(y * 320 + x)];
        bool any_change = false;
        for (std::size_t i = 0; i < pc::SCREEN_BYTES; ++i) {
            ASSERT_LE(covering[i], 1) << "boxes overlap, trial " << trial;
            if (before[i] != now[i]) {
                any_change = true;
                ASSERT_EQ(covering[i], 1) << "pixel " << i << " left out, trial " << trial;
            }
        }
        EXPECT_EQ(boxes.count == 0, !any_change);
        for (const screen::Box& box : boxes) { // tight: each edge holds a change
            bool top = false, bottom = false, left = false, right = false;
            for (int x = box.x; x < box.x + box.width; ++x) {
                top |= before[std::size_t(box.y * 320 + x)] != now[std::size_t(box.y * 320 + x)];
                const std::size_t b = std::size_t((box.y + box.height - 1) * 320 + x);
                bottom |= before[b] != now[b];
            }
            for (int y = box.y; y < box.y + box.height; ++y) {
                left |= before[std::size_t(y * 320 + box.x)] != now[std::size_t(y * 320 + box.x)];
                const std::size_t r = std::size_t(y * 320 + box.x + box.width - 1);
                right |= before[r] != now[r];
            }
            // Tight edges are asked for only while the list is not full; coverage and overlap,
            // checked above, must hold at the limit too.
            if (boxes.count < screen::MOST_BOXES) {
                EXPECT_TRUE(top && bottom && left && right);
            }
        }
    }
}

// One ShownScreen goes through all the steps, and each take is judged against what the earlier
// ones left, so their order matters.
TEST(ChangedBoxes, TheFirstScreenAndANewColourTableAreDrawnWhole) {
    pc::power_on();
    screen::ShownScreen shown;
    const auto first = shown.take(pc::the_pc());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->box[0], (screen::Box{0, 0, 320, 200}));
    EXPECT_EQ(shown.take(pc::the_pc()), std::nullopt); // nothing changed since
    // 321 is 1 * 320 + 1, so the change is at column 1, row 1, and the box expected is that single
    // pixel.
    pc::the_pc().video[321] = 5;
    // The test writes into the PC's memory directly, so it raises the flag itself.
    pc::the_pc().screen_changed = true;
    const auto one = shown.take(pc::the_pc());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->count, 1);
    EXPECT_EQ(one->box[0], (screen::Box{1, 1, 1, 1}));
    // No pixel differs this time, but a new colour can alter the look of pixels anywhere, so the
    // whole screen is expected.
    pc::the_pc().colours[3].red = 9;
    pc::the_pc().screen_changed = true;
    EXPECT_EQ(shown.take(pc::the_pc())->box[0], (screen::Box{0, 0, 320, 200}));
}

} // namespace
