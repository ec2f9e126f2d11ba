#pragma once
// The PC's speaker as every host plays it, by one rule. Its sound is a square wave at the timer's
// frequency, band-limited so that it does not alias, at LEVEL of full scale times the player's
// volume, faded in and out linearly over FADE_SECONDS so that it does not click. A tone lasts
// exactly as long as the speaker was on in the PC's time: each switch is heard from the first
// sample whose moment is at or after its own. The desktop's sound device, the page's audio
// worklet and a game's video all play these samples, at RATE.
//
// A window hears of each switch of the PC's speaker as the PC makes it, stamped with the PC's
// moment, which is often ahead of the real clock (the PC runs ahead of it to the end of each
// wait); it plays the switch when the real clock reaches that moment on the PC's pace. So a
// tone lasts as long as the speaker was on, however late the game's thread comes to it.
#include <cstdint>

namespace speaker {

inline constexpr int RATE = 48000;            // samples a second
inline constexpr float LEVEL = 0.18f;         // of full scale, at volume 100
inline constexpr double FADE_SECONDS = 0.003; // in, and out
// After this long a silence the sound stops running (a device closes), until the next tone.
inline constexpr std::uint64_t STOPS_AFTER_SILENCE_US = 500'000;

// The PC's speaker at the PC's moment pc_us (microseconds since it was switched on): from then
// on it sounds at hertz, or is silent.
struct Switch {
    std::uint64_t pc_us = 0;
    bool sounding = false;
    double hertz = 0;
    bool operator==(const Switch&) const = default;
};

// Where the PC's moments fall on a window's real clock (microseconds, any origin): pc_us at
// real_us, and the moments after it speed times as fast. While the game stands still (paused)
// the PC stays at pc_us.
struct Pace {
    std::uint64_t pc_us = 0, real_us = 0;
    int speed = 1;
    bool paused = false;
    bool operator==(const Pace&) const = default;
};

// How a window plays the speaker: whether the sound is on (the player's switch), how loud (the
// player's volume, 0 to 1), and on what pace.
struct Level {
    bool on = true;
    float volume = 1;
    Pace pace;
    bool operator==(const Level&) const = default;
};

} // namespace speaker
