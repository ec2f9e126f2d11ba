#pragma once
// The speaker on the desktop's sound device. The device is opened with the first tone and
// closed again after a short silence, so that nothing runs while the speaker is silent; with no
// device the game plays silently, after one line on standard error, and a sound server that
// comes back (restarted) is heard again from the next tone.
#include "hosts/core/sound.hpp"
#include "hosts/desktop/speaker_timeline.hpp"

#include <SDL.h>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace desktop {

class SpeakerSound {
  public:
    using Clock = std::chrono::steady_clock;
    explicit SpeakerSound(std::string program) : program_(std::move(program)) {}
    ~SpeakerSound();
    SpeakerSound(const SpeakerSound&) = delete;
    SpeakerSound& operator=(const SpeakerSound&) = delete;

    // The speaker as it is to be heard from now on.
    void set(const core::Level& level);
    // Closes the device once it has been silent for a while. Gives when to look again, if the
    // device is still open.
    std::optional<Clock::time_point> maintain();

  private:
    static void fill(void* self, Uint8* stream, int bytes);
    void apply();
    bool open_device();
    void close_device();

    std::string program_;
    core::Level level_{};
    bool was_audible_ = false;
    bool told_no_device_ = false;  // said once while there is none; the game goes on silently
    bool no_sound_at_all_ = false; // no sound system to ask again
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SpeakerTimeline> timeline_;
    Clock::time_point silent_since_{};
};

} // namespace desktop
