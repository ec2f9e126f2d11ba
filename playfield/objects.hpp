#pragma once
// The bucket and the two apples, and every rule that moves, catches, activates or resets them.
// All comparisons are of unsigned words.
#include "machine/words.hpp"
#include "picture/objectrect.hpp"

inline constexpr WORD FALLSTEP = 6;
inline constexpr WORD CATCHLINE = 180; // the row a caught apple's bottom edge lies on
inline constexpr WORD GROUNDROW = 190;
inline constexpr WORD RESTARTROW = 2;
inline constexpr WORD ACTIVEWIDTH = 10;
inline constexpr WORD BUCKETLIMIT = 270; // 320 - the bucket's width

// The records as the program is loaded; RESETGAME puts back their x, y and width.
inline constexpr OBJECTRECT BUCKETATLOAD{125, 180, 50, 20, 198};
inline constexpr OBJECTRECT APPLE1ATLOAD{30, 3, 0, 10, 180};
inline constexpr OBJECTRECT APPLE2ATLOAD{100, 95, 0, 10, 180};

extern OBJECTRECT BUCKET;
extern OBJECTRECT APPLE1; // dormant (width 0) until it first reaches the ground
extern OBJECTRECT APPLE2;

// y <- y + 6, dormant or active.
void MOVEOBJECTDOWN(OBJECTRECT* rect);
// Yes when the apple's bottom edge is on the catch line and it lies within the bucket's columns.
bool CHECKCATCH(const OBJECTRECT* apple, const OBJECTRECT* bucket);
// Yes when the apple's top row is 190 or below.
bool CHECKAPPLESONGROUND(const OBJECTRECT* apple);
// A dormant apple has width 0: it falls but is not drawn and cannot be missed.
bool ISDORMANT(const OBJECTRECT* apple);
// A dormant apple on the ground becomes active at the restart row, in its own column.
void ACTIVATEAPPLE(OBJECTRECT* apple);
// A caught apple restarts at the restart row in column x.
void RESTARTAPPLE(OBJECTRECT* apple, WORD x);
// The bucket's column follows the mouse's, up to 270.
void MOVEBUCKET(OBJECTRECT* bucket, WORD mousex);
// Both apples dormant at their first positions, the bucket back at column 125.
void RESETGAME();
