// The mouse driver: the pointer's position is the screen pixel under the host's pointer.
#include "machine/machine.hpp"
#include "pc/host.hpp"

namespace machine {

void mouse_reset() {} // the pointer is never shown, and the host keeps its position

MousePosition mouse_get_position() {
    return {host::pointer_column(), host::pointer_row()};
}

} // namespace machine
