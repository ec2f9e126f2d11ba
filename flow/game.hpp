#pragma once
// One game: the first frame, the frame loop, the lost game and the end screen.
#include "flow/keys.hpp"
#include "picture/display.hpp"

// The game's display list: the game picture, the bucket, the two apples, the count.
extern const DISPLAYLIST OBJECTSDISPLAY;
// One NUL character, dollar-terminated: each write moves the text cursor one cell on.
extern const BYTE STRINGNULL[2];
// Cells of NUL written on the end screen: from row 0, column 4, where every game's last frame
// leaves the cursor, 613 cells on is row 15, column 17, where the final count goes.
inline constexpr WORD ENDCOUNTCELLS = 613;

// Shows the first frame ("0000", the bucket at 125, no apple), waits a second, resets the mouse.
STEP GAMESCREEN();
// One frame: catch and ground tests, the bucket follows the mouse, DELAY(1), the tone stops,
// the apples fall, the screen is drawn. Gives CHECKFAILED when an active apple is on the ground.
STEP GAMEIN();
// Leaves the last frame on the screen for a second.
STEP CHECKFAILED();
// Shows the final count on the end picture, resets the game and waits for the home command.
STEP THEENDSCREEN(const KEYTABLE& table);
