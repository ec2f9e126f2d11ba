#pragma once
// The speaker on the desktop's sound device; silent, after one line on standard error, when
// there is none.
#include "hosts/desktop/tone.hpp"
#include "pc/pc.hpp"

#include <SDL.h>
#include <memory>

namespace desktop {

class SpeakerSound {
  public:
    SpeakerSound() = default;
    ~SpeakerSound();
    SpeakerSound(const SpeakerSound&) = delete;
    SpeakerSound& operator=(const SpeakerSound&) = delete;

    void open(const char* program);
    void set(const pc::Tone& tone);

  private:
    static void fill(void* self, Uint8* stream, int bytes);
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<ToneGenerator> generator_;
};

} // namespace desktop
