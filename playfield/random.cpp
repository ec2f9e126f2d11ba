#include "playfield/random.hpp"

#include "machine/timing.hpp"

#include <initializer_list>

namespace {
constexpr WORD ZEROFIELD = 23; // a zero second, minute or hour multiplies as 23
}

WORD RANDOM(WORD floor, WORD bound) {
    for (;;) {
        const FULLTIME now = GETFULLSYSTEMTIME();
        WORD r = now.hundredths;
        for (WORD field : {now.seconds, now.minutes, now.hours})
            r = WORD(r * (field == 0 ? ZEROFIELD : field)); // the low 16 bits are kept
        if (r < bound) continue;
        r = MATHMOD(r, bound);
        if (r <= floor) continue;
        return r;
    }
}

WORD MATHMOD(WORD value, WORD divisor) {
    return WORD(value % divisor);
}
