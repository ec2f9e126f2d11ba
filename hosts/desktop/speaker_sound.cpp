#include "hosts/desktop/speaker_sound.hpp"

#include "hosts/core/sound.hpp"
#include "platform/platform.hpp"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

namespace desktop {
namespace {

// A tone's tail fades out in a few milliseconds; the device stays open a little longer, so that
// tones in quick succession do not open it each time.
constexpr auto CLOSE_AFTER = std::chrono::microseconds(core::SOUND_STOPS_AFTER_SILENCE_US);
// How often a device still playing the last tone, after the silence, is looked at again.
constexpr auto LOOK_AGAIN_AFTER = std::chrono::milliseconds(50);
// 256 samples at 48 kHz: about 5 ms a buffer, so a switch is heard about 10 ms after it happens.
constexpr int SAMPLES = 256;

std::int64_t microseconds(SpeakerSound::Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
}

// Whether ALSA has anything to play on: a card the kernel knows, or a configuration of the
// system's or the player's own (which may send it anywhere, a sound server among them).
bool alsa_has_somewhere() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line))
        if (line.find_first_not_of(' ') != std::string::npos &&
            std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ')])))
            return true;
    return std::ifstream("/etc/asound.conf").good() ||
           std::ifstream(platform::home_folder() / ".asoundrc").good();
}

// SDL's drivers in its own order, ALSA among them only when it has somewhere to play: with no
// server and no card, ALSA's library fills standard error with its complaints (eight lines and
// more) before our one line, and so does sndio's, which without its own server plays through
// ALSA (each tone, again). A driver the player names (SDL_AUDIODRIVER) is left to them.
void choose_sound_drivers() {
    if (platform::environment("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER) ||
        alsa_has_somewhere())
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        // (the drivers SDL tries only when named: into a file, or nowhere)
        if (name == "alsa" || name == "sndio" || name == "disk" || name == "dummy") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
}

} // namespace

SpeakerSound::~SpeakerSound() {
    close_device();
}

void SpeakerSound::set(const core::Level& level) {
    const bool louder = level.volume != level_.volume;
    level_ = level;
    if (louder && device_) {
        SDL_LockAudioDevice(device_);
        timeline_->set_gain(level_.volume);
        SDL_UnlockAudioDevice(device_);
    }
    apply();
}

void SpeakerSound::apply() {
    const Clock::time_point now = Clock::now();
    const bool audible_now = level_.audible;
    if (!audible_now && !was_audible_) return; // a pitch change while audible is a switch too
    was_audible_ = audible_now;
    if (!audible_now) silent_since_ = now;
    // A device the sound server took away (it stopped, or restarted) stands still: the next
    // tone opens another.
    if (device_ && audible_now && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
        close_device();
    if (!device_ && (!audible_now || !open_device())) return;
    SDL_LockAudioDevice(device_);
    timeline_->switched(microseconds(now), audible_now, level_.hertz);
    SDL_UnlockAudioDevice(device_);
}

std::optional<SpeakerSound::Clock::time_point> SpeakerSound::maintain() {
    if (!device_) return std::nullopt;
    if (was_audible_) return std::nullopt; // a tone sounds: the next switch comes first
    const Clock::time_point now = Clock::now();
    const Clock::time_point close_at = silent_since_ + CLOSE_AFTER;
    if (now < close_at) return close_at;
    // A device that has not yet played the last tone (a sound server slow to start the
    // stream, as PulseAudio's null sink is by up to its two seconds of latency) is left to
    // finish it: closed now, the tone would be cut short.
    SDL_LockAudioDevice(device_);
    const bool played_out = timeline_->played_out();
    SDL_UnlockAudioDevice(device_);
    if (!played_out && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING)
        return now + LOOK_AGAIN_AFTER;
    close_device();
    return std::nullopt;
}

bool SpeakerSound::open_device() {
    if (no_sound_at_all_) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = SAMPLES;
    wanted.callback = &SpeakerSound::fill;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // The mixer lists the stream by the game's name and as a game's, not as "Audio Stream".
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orchard");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "the PC's speaker");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    if (!SDL_WasInit(SDL_INIT_AUDIO)) choose_sound_drivers();
    const bool sound_system = SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (sound_system)
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        if (!told_no_device_)
            std::fprintf(stderr, "%s: no sound device (%s); playing silently\n", program_.c_str(),
                         SDL_GetError());
        told_no_device_ = true;
        // With no sound system at all (no server, no card) nothing will come: it is not asked
        // again, which would only repeat the system's own complaints. A server that is down
        // for now (restarting) is asked again at the next tone.
        no_sound_at_all_ = !sound_system;
        return false;
    }
    told_no_device_ = false; // a device back after a loss is said lost again next time
    timeline_ = std::make_unique<SpeakerTimeline>(got.freq);
    timeline_->set_gain(level_.volume);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SpeakerSound::close_device() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_); // its thread ends with it
    device_ = 0;
    timeline_.reset();
}

void SpeakerSound::fill(void* self, Uint8* stream, int bytes) {
    auto* sound = static_cast<SpeakerSound*>(self);
    sound->timeline_->render(reinterpret_cast<float*>(stream), std::size_t(bytes) / sizeof(float),
                             microseconds(Clock::now()));
}

} // namespace desktop
