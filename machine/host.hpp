#pragma once
// What the emulated PC asks of the host it runs on. Each host (scripted, desktop) defines
// these functions; a program links exactly one host.
#include "machine/pc/pc.hpp"

#include <cstdint>

namespace host {

using pc::DAY_US;

// The local time of day in microseconds since midnight, 0 to DAY_US - 1.
std::uint64_t time_of_day_us();

// The program polled a clock and found it unchanged: wait at most us microseconds, the
// time until that clock's next step. The screen is complete at this moment.
void idle(std::uint64_t us);

// The program waits for a key and none is buffered: return once one may have been typed.
// The screen is complete at this moment.
void wait_for_key();

// The screen column (0 to 319) and row (0 to 199) under the pointer.
WORD pointer_column();
WORD pointer_row();

// The speaker started, stopped or changed pitch.
void speaker_changed(const pc::Tone& tone);

// The process ends with the exit code.
[[noreturn]] void terminate(BYTE exit_code);

} // namespace host
