// The timer's channel 2 and the speaker gate on port 61h. The speaker sounds while gate bits 0
// (timer 2 gate) and 1 (speaker data) are set and channel 2 has a whole count loaded.
#include "pc/devices.hpp"
#include "pc/host.hpp"
#include "pc/pc.hpp"

namespace pc {
namespace {

constexpr BYTE GATE_BITS = 0x03;

void update_tone() {
    Hardware& pc = the_pc();
    const Tone now{(pc.port61 & GATE_BITS) == GATE_BITS && pc.timer2.count_loaded,
                   pc.timer2.divisor};
    if (now == pc.tone || (!now.sounding && !pc.tone.sounding)) return;
    pc.tone = now;
    host::speaker_changed(now);
}

BYTE access_mode(BYTE mode_byte) {
    return BYTE((mode_byte >> 4) & 3);
}

} // namespace

void write_timer_mode(BYTE mode) {
    if ((mode >> 6) != 2) return; // only channel 2 is wired to anything here
    TimerChannel2& timer = the_pc().timer2;
    timer.mode_byte = mode;
    timer.expecting_high_byte = access_mode(mode) == 2;
    timer.count_loaded = false; // a new control word stops the count until it is reloaded
    update_tone();
}

void write_timer_channel2(BYTE value) {
    TimerChannel2& timer = the_pc().timer2;
    switch (access_mode(timer.mode_byte)) {
    case 1: // low byte only
        timer.divisor = value;
        timer.count_loaded = true;
        break;
    case 2: // high byte only
        timer.divisor = WORD(value << 8);
        timer.count_loaded = true;
        break;
    default: // low byte, then high byte
        if (!timer.expecting_high_byte) {
            timer.divisor = WORD((timer.divisor & 0xFF00) | value);
            timer.expecting_high_byte = true;
            timer.count_loaded = false;
        } else {
            timer.divisor = WORD((timer.divisor & 0x00FF) | (value << 8));
            timer.expecting_high_byte = false;
            timer.count_loaded = true;
        }
    }
    update_tone();
}

void write_speaker_gate(BYTE value) {
    the_pc().port61 = value;
    update_tone();
}

} // namespace pc
