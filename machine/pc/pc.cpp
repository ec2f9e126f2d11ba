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
    pc = Machine{};
    pc.files.fill(-1);
}

// BIOS timer: 1193182 / 65536 ticks a second, counted from midnight.
std::uint32_t ticks_at(std::uint64_t time_of_day_us) {
    return std::uint32_t(time_of_day_us * PIT_HZ / (65536ULL * 1'000'000ULL));
}

std::uint64_t tick_boundary_us(std::uint32_t ticks) {
    const std::uint64_t scaled = std::uint64_t(ticks) * 65536ULL * 1'000'000ULL;
    return (scaled + PIT_HZ - 1) / PIT_HZ;
}

} // namespace pc
