#pragma once
// The program's routines over the speaker: timer channel 2 makes the square wave, port 61h
// gates it. Each leaves the other bits of port 61h as it found them.
#include "machine/words.hpp"

// The catch tone's timer divisor: 1193182 / 2712, about 440 Hz.
inline constexpr WORD SOUNDLE = 2712;

// Sets bits 0 and 1 of port 61h (timer 2 gate, speaker data).
void ENABLESPEAKER();
// Clears bits 0 and 1 of port 61h.
void DISABLESPEAKER();
// Channel 2, low byte then high byte, mode 3 (square wave), binary.
void OPENACCESSTOSPEAKER();
// Loads the divisor into channel 2, low byte first.
void PLAYSOUND(WORD divisor);
// Starts a tone of 1193182 / divisor Hz, which sounds until DISABLESPEAKER.
void SOUND(WORD divisor);
