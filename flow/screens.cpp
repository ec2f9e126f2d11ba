#include "flow/screens.hpp"

#include "machine/machine.hpp"
#include "picture/photo.hpp"

void GRAPHICMODE() {
    machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
}

WORD INPUTKEY() {
    return machine::dos_direct_character_input();
}

STEP WAITFORCOMMAND(COMMANDKEYS commands) {
    for (;;) {
        const WORD key = INPUTKEY();
        for (WORD i = 0; i < commands.count; ++i)
            if (commands.keys[i].key == key) return commands.keys[i].next;
    }
}

// The mode is not set again on the way back home, so the text cursor stays where it was.
STEP HOMESCREEN(const KEYTABLE& table) {
    PRINTPHOTOBYARRAY(&PHOTOSTARTARRAY);
    return WAITFORCOMMAND(table.home);
}

STEP INSTRUCTIONSSCREEN(const KEYTABLE& table) {
    PRINTPHOTOBYARRAY(&PHOTOINSTRUCTIONSARRAY);
    return WAITFORCOMMAND(table.back);
}

STEP CREDITSSCREEN(const KEYTABLE& table) {
    PRINTPHOTOBYARRAY(&PHOTOCREDITSARRAY);
    return WAITFORCOMMAND(table.back);
}

// The display stays in the graphics mode, freshly blanked, as the process ends.
void EXIT() {
    GRAPHICMODE();
    machine::dos_terminate(0);
}
