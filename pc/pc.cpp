#include "pc/pc.hpp"

#include <unistd.h>

namespace pc {

constinit Machine THE_PC{};

void power_on() {
    Machine& pc = the_pc();
    for (int fd : pc.files)
        if (fd >= 0) ::close(fd);
    pc = Machine{};
    pc.files.fill(-1);
}

} // namespace pc
