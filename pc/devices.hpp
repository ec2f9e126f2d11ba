#pragma once
// The emulated PC's devices behind the I/O ports, for the port dispatch.
#include "pc/pc.hpp"

namespace pc {

// Port 3C8h: the colour register the next data bytes go to.
inline void write_dac_index(BYTE index) {
    Hardware& pc = the_pc();
    pc.dac_write_index = index;
    pc.dac_component = 0;
}

// Port 3C9h: the VGA keeps 6 bits of each component and moves to the next entry after blue.
inline void write_dac_data(BYTE value) {
    Hardware& pc = the_pc();
    Colour& entry = pc.colours[pc.dac_write_index];
    const auto six_bits = BYTE(value & 0x3F);
    (pc.dac_component == 0   ? entry.red
     : pc.dac_component == 1 ? entry.green
                             : entry.blue) = six_bits;
    if (++pc.dac_component == 3) {
        pc.dac_component = 0;
        ++pc.dac_write_index;
    }
    pc.screen_changed = true;
}

void write_timer_mode(BYTE mode);      // port 43h
void write_timer_channel2(BYTE value); // port 42h
void write_speaker_gate(BYTE value);   // port 61h

} // namespace pc
