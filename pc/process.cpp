// DOS process exit: the host decides what ending the process means.
#include "machine/machine.hpp"
#include "pc/host.hpp"

namespace machine {

void dos_terminate(BYTE exit_code) {
    host::terminate(exit_code);
}

} // namespace machine
