#include "tools/steering.hpp"

#include "playfield/count.hpp"
#include "playfield/objects.hpp"

#include <algorithm>
#include <initializer_list>

int apples_counted() {
    int value = 0;
    for (int i = 0; i < 4; ++i) value = value * 10 + (COUNTAPPLES[i] - '0');
    return value;
}

WORD steering_column(int catches) {
    // The mouse is read after the catch test, so the bucket placed now meets an apple that is
    // still at or above 164 when it is next tested.
    const OBJECTRECT* next = nullptr;
    for (const OBJECTRECT* apple : {&APPLE1, &APPLE2})
        if (!ISDORMANT(apple) && apple->y <= 164 && (!next || apple->y > next->y)) next = apple;
    if (!next) return 125;
    if (apples_counted() >= catches) return next->x < 160 ? 319 : 0;
    return WORD(std::max(0, int(next->x) - 20));
}
