#include "tools/steering.hpp"

#include "tools/screen_reading.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

constexpr int APPLE_SIZE = 10;
constexpr int CATCH_LINE = 180;     // an apple whose bottom edge lies here is in the bucket's mouth
constexpr int LAST_REACHABLE = 164; // the mouse is read after the catch test: an apple drawn
                                    // lower has been judged before the bucket moves again
constexpr int BUCKET_WIDTH = 50;

bool in_bucket(const seen::Apple& apple, int bucket) {
    return apple.y + APPLE_SIZE == CATCH_LINE && bucket <= apple.x &&
           apple.x + APPLE_SIZE <= bucket + BUCKET_WIDTH;
}

} // namespace

int apples_counted(const pc::Hardware& pc) {
    const std::string digits = seen::text(pc, 0, 0, 4, "0123456789");
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int count = std::atoi(digits.c_str());
    for (const seen::Apple& apple : seen::apples(pc))
        if (apple.y + APPLE_SIZE == CATCH_LINE) count += in_bucket(apple, seen::bucket_x(pc));
    return count;
}

WORD steering_column(const pc::Hardware& pc, int catches) {
    std::optional<seen::Apple> next;
    for (const seen::Apple& apple : seen::apples(pc))
        if (apple.y <= LAST_REACHABLE && (!next || apple.y > next->y)) next = apple;
    if (!next) return 125;
    if (apples_counted(pc) >= catches) return next->x < 160 ? 319 : 0;
    return WORD(std::max(0, next->x - 20));
}
