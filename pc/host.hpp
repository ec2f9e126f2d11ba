#pragma once
// What the emulated PC asks of the host it runs on. Two define these functions: the scripted
// host (hosts/scripted), on the PC's clock alone, and the window loop (hosts/core/window_loop.cpp)
// that the desktop and the page both run on; a program links exactly one. This header carries
// the few types the two sides share, so that a host needs nothing of the PC's insides to
// implement it.
#include "machine/words.hpp"

#include <cstdint>

namespace host {

inline constexpr std::uint32_t PIT_HZ = 1193182; // the timer's input clock
inline constexpr std::uint64_t DAY_US = 86'400'000'000ULL;

// The speaker sounds while both gate bits of port 61h are set and channel 2 has a count.
struct Tone {
    bool sounding = false;
    WORD divisor = 0; // 0 counts as 65536
    double hertz() const { return double(PIT_HZ) / (divisor == 0 ? 65536.0 : double(divisor)); }
    bool operator==(const Tone&) const = default;
};

// The PC's time of day in microseconds since midnight, 0 to DAY_US - 1: the PC's own clock
// (hosts/core/pc_clock.hpp), from the time of day it was given at the start (the real one, a
// replay's or a script's).
std::uint64_t time_of_day_us();

// The program polled a clock and found it unchanged: the PC's clock steps us microseconds on,
// to that clock's next step (a window host waits until the real clock is there too). The
// screen is complete at this moment.
void idle(std::uint64_t us);

// The program waits for a key and none is buffered: return once one may have been typed.
// The screen is complete at this moment.
void wait_for_key();

// The program takes the first key of the buffer now, whether it waited for it or it was typed
// ahead. The screen is complete at this moment.
void key_read();

// The screen column (0 to 319) and row (0 to 199) under the pointer.
WORD pointer_column();
WORD pointer_row();

// The speaker started, stopped or changed pitch.
void speaker_changed(const Tone& tone);

// The program could not open the file of that name in the current folder.
void open_failed(const char* name);

// The process ends with the exit code.
[[noreturn]] void terminate(BYTE exit_code);

} // namespace host
