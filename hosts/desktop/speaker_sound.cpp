#include "hosts/desktop/speaker_sound.hpp"

#include <cstdio>

namespace desktop {

SpeakerSound::~SpeakerSound() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SpeakerSound::open(const char* program) {
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512; // about 11 ms: the tone starts and stops with the port writes
    wanted.callback = &SpeakerSound::fill;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        std::fprintf(stderr, "%s: no sound device (%s); playing silently\n", program,
                     SDL_GetError());
        return;
    }
    generator_ = std::make_unique<ToneGenerator>(got.freq);
    SDL_PauseAudioDevice(device_, 0);
}

void SpeakerSound::set(const pc::Tone& tone) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    generator_->set(tone.sounding, tone.hertz());
    SDL_UnlockAudioDevice(device_);
}

void SpeakerSound::fill(void* self, Uint8* stream, int bytes) {
    auto* sound = static_cast<SpeakerSound*>(self);
    sound->generator_->generate(reinterpret_cast<float*>(stream),
                                std::size_t(bytes) / sizeof(float));
}

} // namespace desktop
