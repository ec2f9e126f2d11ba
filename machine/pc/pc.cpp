/*
 * Holds the single Machine that the_pc hands out and power_on resets in place.
 */
#include "machine/pc/pc.hpp"

#include <unistd.h>

namespace pc {

Machine& the_pc() {
    static Machine machine;
    return machine;
}

void power_on() {
    Machine& pc = the_pc();
    for (int fd : pc.files)
        if (fd >= 0) ::close(fd);
    // Overwriting the machine loses its descriptors, so they are closed first.
    pc = Machine{};
    pc.files.fill(-1);
}

} // namespace pc
