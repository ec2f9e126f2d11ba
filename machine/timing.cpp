#include "machine/timing.hpp"

#include "machine/machine.hpp"

WORD GETSYSTEMTIME() {
    return machine::bios_tick_count_low();
}

// A busy wait on the tick count, as the program always paced itself.
void DELAY(WORD n) {
    const WORD start = GETSYSTEMTIME();
    WORD passed = WORD(GETSYSTEMTIME() - start);
    while (passed <= n) passed = WORD(GETSYSTEMTIME() - start);
}

FULLTIME GETFULLSYSTEMTIME() {
    const machine::DosTime now = machine::dos_get_time();
    return {now.hours, now.minutes, now.seconds, now.hundredths};
}
