/*
 * Passes the program's mouse calls to the driver, keeping no state here.
 */
#include "machine/mouse.hpp"

#include "machine/machine.hpp"

void RESETMOUSE() {
    machine::mouse_reset();
}

MOUSELOCATION GETLOCATIONMOUSE() {
    const machine::MousePosition at = machine::mouse_get_position();
    return {at.x, at.y};
}
