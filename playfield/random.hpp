#pragma once
// A caught apple's new column, drawn from the time of day; there is no stored generator state.
#include "machine/words.hpp"

// A value v with floor < v < bound, from the product of the clock's fields; spins until the
// clock gives one.
WORD RANDOM(WORD floor, WORD bound);
// value modulo divisor.
WORD MATHMOD(WORD value, WORD divisor);
