// The BIOS tick count and the DOS time of day, both derived here from the host's clock. A read
// that finds a clock where the previous read left it lets the host wait for its next step.
#include "pc/host.hpp"
#include "pc/pc.hpp"

namespace machine {

WORD bios_tick_count_low() {
    pc::Hardware& pc = pc::the_pc();
    const std::uint64_t now = host::time_of_day_us();
    const std::uint32_t ticks = pc::ticks_at(now);
    if (ticks == pc.last_tick_read) host::idle(pc::us_until_next_tick(now));
    pc.last_tick_read = ticks;
    return WORD(ticks); // the program reads the low word only
}

DosTime dos_get_time() {
    pc::Hardware& pc = pc::the_pc();
    const std::uint64_t now = host::time_of_day_us();
    const auto hundredths = std::uint32_t(now / 10'000);
    if (hundredths == pc.last_hundredth_read) host::idle((hundredths + 1) * 10'000ULL - now);
    pc.last_hundredth_read = hundredths;
    const std::uint32_t seconds = hundredths / 100;
    return {BYTE(seconds / 3600), BYTE(seconds / 60 % 60), BYTE(seconds % 60),
            BYTE(hundredths % 100)};
}

} // namespace machine
