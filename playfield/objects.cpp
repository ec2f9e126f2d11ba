#include "playfield/objects.hpp"

OBJECTRECT BUCKET{125, 180, 50, 20, 198};
OBJECTRECT APPLE1{30, 3, 0, 10, 180};
OBJECTRECT APPLE2{100, 95, 0, 10, 180};

void MOVEOBJECTDOWN(OBJECTRECT* rect) {
    rect->y = WORD(rect->y + FALLSTEP);
}

bool CHECKCATCH(const OBJECTRECT* apple, const OBJECTRECT* bucket) {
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
    APPLE1.x = 30;
    APPLE1.y = 3;
    APPLE1.width = 0;
    APPLE2.x = 100;
    APPLE2.y = 95;
    APPLE2.width = 0;
    BUCKET.x = 125;
}
