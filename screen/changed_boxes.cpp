/*
 * Compares the PC's screen with a kept copy of the one last taken and gives the boxes that differ,
 * top to bottom. Runs of changed rows are found by trimming each row from both ends. The copy
 * moves on only when a change is taken, so each result is relative to the one before it.
 */
#include "screen/changed_boxes.hpp"

#include <algorithm>

namespace screen {
namespace {

using pc::SCREEN_HEIGHT;
using pc::SCREEN_WIDTH;

// The changed columns of a row, first to end; first == end when it is unchanged.
std::pair<int, int> changed_columns(const ScreenPixels& before, const ScreenPixels& now, int y) {
    const BYTE* a = &before[std::size_t(y * SCREEN_WIDTH)];
    const BYTE* b = &now[std::size_t(y * SCREEN_WIDTH)];
    int first = 0, end = SCREEN_WIDTH;
    while (first < end && a[first] == b[first]) ++first;
    while (end > first && a[end - 1] == b[end - 1]) --end;
    return {first, end};
}

// Works on edges, since widths cannot be merged directly: x 10 width 5 with x 40 width 10 gives x
// 10 width 40.
Box enclosing(const Box& a, const Box& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

} // namespace

Boxes changed_boxes(const ScreenPixels& before, const ScreenPixels& now) {
    Boxes boxes;
    for (int y = 0; y < SCREEN_HEIGHT;) {
        auto [left, right] = changed_columns(before, now, y);
        if (left == right) {
            ++y;
            continue;
        }
        int end = y + 1;
        for (; end < SCREEN_HEIGHT; ++end) {
            const auto [l, r] = changed_columns(before, now, end);
            if (l == r) break;
            // Columns 10 to 20 joined by a row with 5 to 12 become 5 to 20.
            left = std::min(left, l), right = std::max(right, r);
        }
        const Box found{left, y, right - left, end - y};
        // Once full, the last box grows over the unchanged rows between too, so no change is lost.
        if (boxes.count == MOST_BOXES)
            boxes.box.back() = enclosing(boxes.box.back(), found);
        else
            boxes.box[std::size_t(boxes.count++)] = found;
        y = end;
    }
    return boxes;
}

Boxes whole_screen() {
    Boxes boxes;
    boxes.box[0] = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    boxes.count = 1;
    return boxes;
}

std::optional<Boxes> ShownScreen::take(pc::Hardware& pc) {
    if (!pc::take_screen_change(pc)) return std::nullopt;
    // Equal pixel bytes can look different under new colours, so comparing them is not enough.
    // This must come before the copies below overwrite the old screen.
    const Boxes boxes =
        have_ && pc.colours == colours_ ? changed_boxes(pixels_, pc.video) : whole_screen();
    pixels_ = pc.video;
    colours_ = pc.colours;
    have_ = true;
    return boxes;
}

} // namespace screen
