#pragma once
// The speaker's sound, the same on every host: a square wave at the timer's frequency at a
// moderate level, faded in and out so that it does not click, and the sound stopped after a
// short silence so that nothing runs while the speaker is quiet.
#include <cstdint>

namespace core {

// The speaker as a window plays it: a tone is heard while the PC's speaker sounds, the sound
// is on and the game runs.
struct Level {
    bool audible = false;
    double hertz = 0;
    float volume = 1; // the player's, 0 to 1
    bool operator==(const Level&) const = default;
};

inline constexpr float TONE_VOLUME = 0.18f; // of full scale, at volume 100
inline constexpr double TONE_FADE_SECONDS = 0.003;
inline constexpr std::uint64_t SOUND_STOPS_AFTER_SILENCE_US = 500'000;

} // namespace core
