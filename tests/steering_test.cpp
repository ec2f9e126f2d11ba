// The steering hand counts a catch as the game does: an apple whose bottom edge lies on the
// catch line, within the bucket's columns from its first to its last.
#include "machine/machine.hpp"
#include "picture/display.hpp"
#include "playfield/objects.hpp"
#include "support/run_orchard.hpp"
#include "tools/steering.hpp"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* what;
    WORD bucket_x, apple_x, apple_y;
    bool caught;
};

OBJECTRECT bucket_of(const Row& row) {
    return {row.bucket_x, BUCKETATLOAD.y, BUCKETATLOAD.width, BUCKETATLOAD.height,
            BUCKETATLOAD.colour};
}
OBJECTRECT apple_of(const Row& row) {
    return {row.apple_x, row.apple_y, ACTIVEWIDTH, APPLE1ATLOAD.height, APPLE1ATLOAD.colour};
}

// The screen as the game draws it: the count in text row 0, the bucket and one apple.
int counted_on_screen(const Row& row) {
    int counted = -2;
    scripted::run({}, [&] {
        machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
        const BYTE count[] = {'0', '0', '0', '3', '$'};
        PRINTSTRING(count);
        const OBJECTRECT bucket = bucket_of(row), apple = apple_of(row);
        PRINTRECT(&bucket);
        PRINTRECT(&apple);
        counted = apples_counted(pc::the_pc());
    });
    return counted;
}

TEST(Steering, ACatchIsCountedFromTheBucketsFirstColumnToItsLast) {
    const Row rows[] = {
        {"one column left of the bucket", 125, 124, 170, false},
        {"at the bucket's first column", 125, 125, 170, true},
        {"in the middle", 125, 145, 170, true},
        {"its right edge at the bucket's last column", 125, 165, 170, true},
        {"one column beyond it", 125, 166, 170, false},
        {"above the catch line", 125, 145, 164, false},
        {"at the last column, the bucket at its limit", BUCKETLIMIT, 310, 170, true},
    };
    for (const Row& row : rows) {
        const OBJECTRECT bucket = bucket_of(row), apple = apple_of(row);
        ASSERT_EQ(CHECKCATCH(&apple, &bucket), row.caught) << "the game's rule: " << row.what;
        EXPECT_EQ(counted_on_screen(row), 3 + int(row.caught)) << row.what;
    }
}

} // namespace
