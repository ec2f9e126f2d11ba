#pragma once
// A player's hand for scripted games: where to put the mouse, judged from the screen alone, to
// catch the next apple or to let it fall.
#include "pc/pc.hpp"

// The count the screen shows in text row 0, plus one when an apple on the screen has reached
// the catch line inside the bucket (the game counts it before it next draws); -1 when row 0
// shows no count.
int apples_counted(const pc::Hardware& pc);
// The mouse column that puts the bucket under the next apple falling towards it until
// `catches` have been counted, and well away from that apple after that; 125 while no apple
// falls.
WORD steering_column(const pc::Hardware& pc, int catches);
