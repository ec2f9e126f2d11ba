#pragma once
// The speaker's sound, the same on every host: a square wave at the timer's frequency at a
// moderate level, faded in and out so that it does not click, and the sound stopped after a
// short silence so that nothing runs while the speaker is quiet.
//
// A window hears of each switch of the PC's speaker as the PC makes it, stamped with the PC's
// moment, which is often ahead of the real clock (the PC runs ahead of it to the end of each
// wait); it plays the switch when the real clock reaches that moment on the PC's pace. So a
// tone lasts as long as the speaker was on in the PC's time, however late the game's thread
// comes to it.
#include <cstdint>

namespace core {

// The PC's speaker at the PC's moment pc_us (microseconds since it was switched on): from then
// on it sounds at hertz, or is silent.
struct SpeakerSwitch {
    std::uint64_t pc_us = 0;
    bool sounding = false;
    double hertz = 0;
    bool operator==(const SpeakerSwitch&) const = default;
};

// Where the PC's moments fall on the window's real clock (window::now_us): pc_us at real_us, and
// the moments after it speed times as fast. While the game stands still (paused) the PC stays
// at pc_us.
struct PcPace {
    std::uint64_t pc_us = 0, real_us = 0;
    int speed = 1;
    bool paused = false;
    bool operator==(const PcPace&) const = default;
};

// How a window plays the speaker: whether the sound is on (the player's switch), how loud (the
// player's volume, 0 to 1), and on what pace.
struct Level {
    bool on = true;
    float volume = 1;
    PcPace pace;
    bool operator==(const Level&) const = default;
};

inline constexpr float TONE_VOLUME = 0.18f; // of full scale, at volume 100
inline constexpr double TONE_FADE_SECONDS = 0.003;
inline constexpr std::uint64_t SOUND_STOPS_AFTER_SILENCE_US = 500'000;

} // namespace core
