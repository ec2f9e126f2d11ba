// The monitor's 4:3 shape: the picture's box in a window, sharp or in whole blocks.
#include "hosts/core/monitor.hpp"

#include <gtest/gtest.h>

namespace {

// Integer scaling: each width of block with the height nearest 1.2 times it (the monitor's
// pixel), the largest whose 320 x 200 blocks fit, centred; sharp scaling fills the height or the
// width at 4:3.
TEST(Letterbox, WholeBlocksOfTheMonitorsShapeTheLargestThatFitsCentred) {
    EXPECT_EQ(core::block_of_width(1), (core::Block{1, 1}));
    EXPECT_EQ(core::block_of_width(2), (core::Block{2, 2}));
    EXPECT_EQ(core::block_of_width(3), (core::Block{3, 4}));
    EXPECT_EQ(core::block_of_width(4), (core::Block{4, 5}));
    EXPECT_EQ(core::block_of_width(5), (core::Block{5, 6}));
    EXPECT_EQ(core::block_of_width(8), (core::Block{8, 10}));
    struct Row {
        int width, height;
        bool whole;
        core::Letterbox box;
    };
    const Row rows[] = {
        {960, 720, true, {160, 160, 640, 400}},    // 3x4 needs 800 rows: 2x2
        {960, 800, true, {0, 0, 960, 800}},        // 3x4 exactly
        {1280, 1024, true, {0, 12, 1280, 1000}},   // 4x5
        {1920, 1080, true, {320, 40, 1280, 1000}}, // 5x6 needs 1200 rows
        {1920, 1200, true, {160, 0, 1600, 1200}},  // 5x6
        {320, 240, true, {0, 20, 320, 200}},       // 1x1
        {160, 120, true, {0, 0, 160, 120}},        // below one block: sharp
        {1280, 400, true, {320, 0, 640, 400}},     // a wide window: 2x2, centred
        {1281, 401, true, {320, 0, 640, 400}},     // centred on whole pixels
        {1280, 400, false, {(1280 - 400 * 4.0 / 3) / 2, 0, 400 * 4.0 / 3, 400}},
        {640, 1000, false, {0, 260, 640, 480}},
    };
    for (const Row& row : rows) {
        const core::Letterbox box = core::letterbox(row.width, row.height, row.whole);
        EXPECT_DOUBLE_EQ(box.x, row.box.x) << row.width << "x" << row.height;
        EXPECT_DOUBLE_EQ(box.y, row.box.y) << row.width << "x" << row.height;
        EXPECT_DOUBLE_EQ(box.width, row.box.width) << row.width << "x" << row.height;
        EXPECT_DOUBLE_EQ(box.height, row.box.height) << row.width << "x" << row.height;
    }
}

} // namespace
