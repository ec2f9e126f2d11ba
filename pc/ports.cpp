// The I/O ports the program uses and the devices behind them.
#include "pc/devices.hpp"

namespace machine {

void port_out(WORD port, BYTE value) {
    switch (port) {
    case PORT_DAC_WRITE_INDEX:
        pc::write_dac_index(value);
        break;
    case PORT_DAC_DATA:
        pc::write_dac_data(value);
        break;
    case PORT_TIMER_MODE:
        pc::write_timer_mode(value);
        break;
    case PORT_TIMER_CHANNEL2:
        pc::write_timer_channel2(value);
        break;
    case PORT_SPEAKER_GATE:
        pc::write_speaker_gate(value);
        break;
    default:
        break; // nothing else is connected
    }
}

BYTE port_in(WORD port) {
    if (port == PORT_SPEAKER_GATE) return pc::the_pc().port61;
    return 0xFF; // an open bus
}

} // namespace machine
