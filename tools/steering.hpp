#pragma once
// A player's hand for scripted games: where to put the mouse to catch the next apple, or to
// let it fall, read from the playfield's records.
#include "machine/words.hpp"

// The count the game shows now (display form).
int apples_counted();
// The mouse column that puts the bucket under the next apple to reach the catch line until
// `catches` have been counted, and well away from it after that; 125 while no apple falls.
WORD steering_column(int catches);
