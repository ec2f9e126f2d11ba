#include "pc/pc.hpp"

#include <unistd.h>

namespace pc {

constinit Hardware THE_PC{};

void power_on() {
    Hardware& pc = the_pc();
    for (int fd : pc.files)
        if (fd >= 0) ::close(fd);
    pc = Hardware{};
    pc.files.fill(-1);
}

} // namespace pc
