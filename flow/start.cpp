#include "flow/start.hpp"

#include "flow/game.hpp"
#include "flow/screens.hpp"

void START(const KEYTABLE& keys) {
    GRAPHICMODE();
    STEP step = STEP::HOMESCREEN;
    for (;;) {
        switch (step) {
        case STEP::HOMESCREEN:
            step = HOMESCREEN(keys);
            break;
        case STEP::INSTRUCTIONSSCREEN:
            step = INSTRUCTIONSSCREEN(keys);
            break;
        case STEP::CREDITSSCREEN:
            step = CREDITSSCREEN(keys);
            break;
        case STEP::GAMESCREEN:
            step = GAMESCREEN();
            break;
        case STEP::GAMEIN:
            step = GAMEIN();
            break;
        case STEP::CHECKFAILED:
            step = CHECKFAILED();
            break;
        case STEP::THEENDSCREEN:
            step = THEENDSCREEN(keys);
            break;
        case STEP::EXIT:
            EXIT();
        }
    }
}
