/*
 * Holds the bucket and both apples as global records, which the functions below change in place
 * through pointers, apart from RESETGAME, which names them directly.
 */
#include "playfield/objects.hpp"

OBJECTRECT BUCKET = BUCKETATLOAD;
OBJECTRECT APPLE1 = APPLE1ATLOAD;
OBJECTRECT APPLE2 = APPLE2ATLOAD;

void MOVEOBJECTDOWN(OBJECTRECT* rect) {
    rect->y = WORD(rect->y + FALLSTEP);
}

bool CHECKCATCH(const OBJECTRECT* apple, const OBJECTRECT* bucket) {
    // The exact match relies on the restart row and fall step: from row 2, 28 steps of 6 reach
    // 170, and 170 + 10 is 180. Changing either can make apples skip the line.
    return WORD(apple->y + apple->height) == CATCHLINE && bucket->x <= apple->x &&
           WORD(apple->x + apple->width) <= WORD(bucket->x + bucket->width);
}

bool CHECKAPPLESONGROUND(const OBJECTRECT* apple) {
    return apple->y >= GROUNDROW;
}

bool ISDORMANT(const OBJECTRECT* apple) {
    return apple->width == 0;
}

void ACTIVATEAPPLE(OBJECTRECT* apple) {
    apple->width = ACTIVEWIDTH;
    apple->y = RESTARTROW;
}

void RESTARTAPPLE(OBJECTRECT* apple, WORD x) {
    apple->x = x;
    apple->y = RESTARTROW;
}

void MOVEBUCKET(OBJECTRECT* bucket, WORD mousex) {
    bucket->x = mousex < BUCKETLIMIT ? mousex : BUCKETLIMIT;
}

void RESETGAME() {
    APPLE1.x = APPLE1ATLOAD.x;
    APPLE1.y = APPLE1ATLOAD.y;
    APPLE1.width = APPLE1ATLOAD.width;
    APPLE2.x = APPLE2ATLOAD.x;
    APPLE2.y = APPLE2ATLOAD.y;
    APPLE2.width = APPLE2ATLOAD.width;
    // MOVEBUCKET writes x alone, so no other bucket field needs restoring.
    BUCKET.x = BUCKETATLOAD.x;
}
