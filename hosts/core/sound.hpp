#pragma once
// The speaker's sound, the same on every host: a square wave at the timer's frequency at a
// moderate level, faded in and out so that it does not click, and the sound stopped after a
// short silence so that nothing runs while the speaker is quiet.
#include <cstdint>

namespace core {

inline constexpr float TONE_VOLUME = 0.18f; // of full scale, at volume 100
inline constexpr double TONE_FADE_SECONDS = 0.003;
inline constexpr std::uint64_t SOUND_STOPS_AFTER_SILENCE_US = 500'000;

} // namespace core
