/*
 * Finds the game's objects by searching video memory for their colour indices, one byte a pixel,
 * row after row. An apple is reported from its top left pixel, the bucket as the leftmost column
 * of its colour. Text is read the other way round, by trying candidate characters against each
 * cell. Nothing is kept between calls.
 */
#include "tools/screen_reading.hpp"

#include "hosts/core/screen_count.hpp"

#include <cstring>

namespace seen {
namespace {

BYTE pixel(const pc::Hardware& pc, int x, int y) {
    return pc.video[std::size_t(y) * pc::SCREEN_WIDTH + std::size_t(x)];
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Apple& apple) {
    return out << "(" << apple.x << "," << apple.y << " rows " << apple.rows_shown << ")";
}

std::vector<Apple> apples(const pc::Hardware& pc) {
    const auto is_apple = [&](int x, int y) {
        // Only the low side is checked here, for the neighbours at x - 1 and y - 1; callers keep x
        // and y below the screen's size.
        return x >= 0 && y >= 0 && pixel(pc, x, y) == APPLE_INDEX;
    };
    std::vector<Apple> found;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        const BYTE* row = &pc.video[std::size_t(y) * pc::SCREEN_WIDTH];
        for (const BYTE* at = row;
             (at = static_cast<const BYTE*>(
                  std::memchr(at, APPLE_INDEX, std::size_t(row + pc::SCREEN_WIDTH - at))));
             ++at) {
            const int x = int(at - row);
            // Only a top left corner passes: for an apple at (40,100), (41,100) has apple to its
            // left and (40,101) has it above.
            if (is_apple(x - 1, y) || is_apple(x, y - 1)) continue;
            int rows = 0;
            while (y + rows < pc::SCREEN_HEIGHT && is_apple(x, y + rows)) ++rows;
            found.push_back({x, y, rows});
        }
    }
    return found;
}

int bucket_x(const pc::Hardware& pc) {
    int leftmost = pc::SCREEN_WIDTH;
    for (int y = BUCKET_TOP; y < pc::SCREEN_HEIGHT; ++y) {
        const BYTE* row = &pc.video[std::size_t(y) * pc::SCREEN_WIDTH];
        // Searching just the columns left of the best so far means a hit always improves it: after
        // 120, the next row looks at 0 to 119.
        if (const void* at = std::memchr(row, BUCKET_INDEX, std::size_t(leftmost)))
            leftmost = int(static_cast<const BYTE*>(at) - row);
    }
    return leftmost;
}

std::string text(const pc::Hardware& pc, int row, int first_column, int columns,
                 std::string_view characters) {
    std::string shown;
    for (int column = first_column; column < first_column + columns; ++column) {
        // Stays when no candidate matches; otherwise the first match in the order of characters
        // wins.
        char character = '?';
        for (char c : characters)
            if (core::cell_shows(pc, row, column, BYTE(c))) {
                character = c;
                break;
            }
        shown += character;
    }
    return shown;
}

} // namespace seen
