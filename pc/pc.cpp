/*
 * Holds the PC's state; power_on closes its files before resetting their handles.
 */
#include "pc/pc.hpp"
#include "platform/platform.hpp"

namespace pc {

constinit Hardware THE_PC{};

void power_on() {
    Hardware& pc = the_pc();
    for (const platform::Handle file : pc.files) platform::close(file);
    pc = Hardware{};
}

} // namespace pc
