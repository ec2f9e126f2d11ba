#pragma once
// The emulated PC's devices behind the I/O ports, for the port dispatch.
#include "machine/words.hpp"

namespace pc {

void write_dac_index(BYTE index);      // port 3C8h
void write_dac_data(BYTE value);       // port 3C9h
void write_timer_mode(BYTE mode);      // port 43h
void write_timer_channel2(BYTE value); // port 42h
void write_speaker_gate(BYTE value);   // port 61h

} // namespace pc
