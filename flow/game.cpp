#include "flow/game.hpp"

#include "flow/screens.hpp"
#include "machine/mouse.hpp"
#include "machine/speaker.hpp"
#include "machine/timing.hpp"
#include "playfield/count.hpp"
#include "playfield/objects.hpp"
#include "playfield/random.hpp"

#include <initializer_list>

namespace {
const OBJECTRECT* const OBJECTSDISPLAYRECTANGLES[] = {&BUCKET, &APPLE1, &APPLE2};
constexpr WORD APPLECOLUMNFLOOR = 0;
constexpr WORD APPLECOLUMNBOUND = 310; // a 10-pixel apple at 309 ends at column 318
constexpr WORD ONESECOND = 18;
constexpr WORD ONEFRAME = 1;

// A catch beeps, sends the apple back to the top in a new column and counts one more.
void APPLECAUGHT(OBJECTRECT* apple) {
    SOUND(SOUNDLE);
    RESTARTAPPLE(apple, RANDOM(APPLECOLUMNFLOOR, APPLECOLUMNBOUND));
    ASCIITONUM(COUNTAPPLES);
    APPENDCOUNT(COUNTAPPLES);
    NUMTOASCII(COUNTAPPLES);
}
} // namespace

const DISPLAYLIST OBJECTSDISPLAY{5, &PHOTOGAMEARRAY, OBJECTSDISPLAYRECTANGLES, COUNTAPPLES};
const BYTE STRINGNULL[2] = {0, '$'};

STEP GAMESCREEN() {
    NUMTOASCII(COUNTAPPLES);
    UPDATEDISPLAY(&OBJECTSDISPLAY);
    DELAY(ONESECOND);
    RESETMOUSE();
    return STEP::GAMEIN;
}

STEP GAMEIN() {
    for (OBJECTRECT* apple : {&APPLE1, &APPLE2}) {
        if (CHECKCATCH(apple, &BUCKET)) {
            APPLECAUGHT(apple);
            continue;
        }
        if (!CHECKAPPLESONGROUND(apple)) continue;
        if (!ISDORMANT(apple)) return STEP::CHECKFAILED;
        ACTIVATEAPPLE(apple);
    }
    MOVEBUCKET(&BUCKET, GETLOCATIONMOUSE().x);
    DELAY(ONEFRAME);
    DISABLESPEAKER(); // ends a tone started by a catch in this frame
    MOVEOBJECTDOWN(&APPLE2);
    MOVEOBJECTDOWN(&APPLE1);
    UPDATEDISPLAY(&OBJECTSDISPLAY);
    return STEP::GAMEIN;
}

STEP CHECKFAILED() {
    DELAY(ONESECOND);
    return STEP::THEENDSCREEN;
}

STEP THEENDSCREEN(const KEYTABLE& table) {
    for (WORD cell = 0; cell < ENDCOUNTCELLS; ++cell) PRINTSTRING(STRINGNULL);
    PRINTPHOTOBYARRAY(&PHOTOENDARRAY); // covers the cells just written
    PRINTSTRING(COUNTAPPLES);
    RESETGAME();
    RESETAPPLESCOUNT();
    WAITFORCOMMAND(table.endtohome);
    GRAPHICMODE();
    return STEP::HOMESCREEN;
}
