/*
 * Runs the screen flow as a state machine, where what one routine returns picks the next case.
 */
#include "flow/start.hpp"

#include "flow/game.hpp"
#include "flow/screens.hpp"

void START(const KEYTABLE& table) {
    // HOMESCREEN only draws, so the mode has to be set before the loop first reaches it.
    GRAPHICMODE();
    STEP step = STEP::HOMESCREEN;
    for (;;) {
        switch (step) {
        case STEP::HOMESCREEN:
            step = HOMESCREEN(table);
            break;
        case STEP::INSTRUCTIONSSCREEN:
            step = INSTRUCTIONSSCREEN(table);
            break;
        case STEP::CREDITSSCREEN:
            step = CREDITSSCREEN(table);
            break;
        case STEP::GAMESCREEN:
            step = GAMESCREEN();
            break;
        // GAMEIN returns its own step while play goes on, so one pass of the loop is one frame.
        case STEP::GAMEIN:
            step = GAMEIN();
            break;
        case STEP::CHECKFAILED:
            step = CHECKFAILED();
            break;
        case STEP::THEENDSCREEN:
            step = THEENDSCREEN(table);
            break;
        case STEP::EXIT:
            EXIT();
        }
    }
}
