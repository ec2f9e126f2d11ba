/*
 * Drives the speaker through port writes alone. SOUND opens the gate, sets channel 2's mode and
 * then loads the divisor, which the mode must precede.
 */
#include "machine/speaker.hpp"

#include "machine/machine.hpp"

namespace {
constexpr BYTE SPEAKERBITS = 0x03;
constexpr BYTE CHANNEL2SQUAREWAVE = 0xB6;
} // namespace

void ENABLESPEAKER() {
    machine::port_out(machine::PORT_SPEAKER_GATE,
                      BYTE(machine::port_in(machine::PORT_SPEAKER_GATE) | SPEAKERBITS));
}

void DISABLESPEAKER() {
    machine::port_out(machine::PORT_SPEAKER_GATE,
                      BYTE(machine::port_in(machine::PORT_SPEAKER_GATE) & ~SPEAKERBITS));
}

void OPENACCESSTOSPEAKER() {
    machine::port_out(machine::PORT_TIMER_MODE, CHANNEL2SQUAREWAVE);
}

void PLAYSOUND(WORD divisor) {
    // The port takes one byte at a time: 2712 is 0A98h, sent as 98h and then 0Ah.
    machine::port_out(machine::PORT_TIMER_CHANNEL2, BYTE(divisor & 0xFF));
    machine::port_out(machine::PORT_TIMER_CHANNEL2, BYTE(divisor >> 8));
}

void SOUND(WORD divisor) {
    ENABLESPEAKER();
    OPENACCESSTOSPEAKER();
    PLAYSOUND(divisor);
}
