#include "hosts/desktop/speaker_sound.hpp"

#include "platform/platform.hpp"
#include "speaker/timeline.hpp"

#include <SDL.h>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;
// The tone is made at the rate every host plays it at; SDL converts it for a device that plays
// at another.
constexpr int RATE = speaker::RATE;
// 256 samples: about 5 ms a buffer, so a switch is heard about 10 ms after its moment.
constexpr int SAMPLES = 256;
// A tone's tail fades out in a few milliseconds; the device stays open a little longer, so that
// tones in quick succession do not open it each time.
constexpr auto CLOSE_AFTER = std::chrono::microseconds(speaker::STOPS_AFTER_SILENCE_US);
// How often an open device is looked at: whether it has been silent long enough, or was taken
// away by its server.
constexpr auto LOOK_AGAIN_AFTER = std::chrono::milliseconds(50);
// How long the end of the game waits for the device to close.
constexpr auto MOST_WAIT_AT_END = std::chrono::milliseconds(250);

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// Whether ALSA has anything to play on: a card the kernel knows, or a configuration of the
// system's or the player's own (which may send it anywhere, a sound server among them).
bool alsa_has_card() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line))
        if (line.find_first_not_of(' ') != std::string::npos &&
            std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ')])))
            return true;
    return false;
}
bool alsa_has_somewhere() {
    return alsa_has_card() || std::ifstream("/etc/asound.conf").good() ||
           std::ifstream(platform::home_folder() / ".asoundrc").good();
}

// Whether a PipeWire server listens where its library looks for one: its socket (PIPEWIRE_REMOTE,
// or pipewire-0) in its runtime folder.
bool pipewire_listens() {
    const std::string name = platform::environment("PIPEWIRE_REMOTE").value_or("pipewire-0");
    if (!name.empty() && name.front() == '/') return std::filesystem::exists(name);
    for (const char* folder : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"})
        if (const auto path = platform::environment(folder); path && !path->empty())
            return std::filesystem::exists(std::filesystem::path(*path) / name);
    return false;
}

// SDL's drivers in its own order, without those that cannot play here and would fill standard
// error with their libraries' complaints before our one line: PipeWire's with no server to
// reach (two lines about its missing configuration), and ALSA's with nowhere to play (eight
// lines and more), as sndio's, which without its own server plays through ALSA (each tone,
// again). A driver the player names (SDL_AUDIODRIVER) is left to them.
void choose_sound_drivers() {
    if (platform::environment("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER)) return;
    const bool alsa = alsa_has_somewhere(), pipewire = pipewire_listens();
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (!alsa && (name == "alsa" || name == "sndio")) continue;
        if (!pipewire && name == "pipewire") continue;
        // (the drivers SDL tries only when named: into a file, or nowhere)
        if (name == "disk" || name == "dummy") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
}

bool sdl_has_driver(const std::string& wanted) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (SDL_GetAudioDriver(i) == wanted) return true;
    return false;
}

// Why there is no sound, in the player's words: with SDL's own choice of drivers where they are
// ALSA's and the sound servers', what the machine lacks (neither a server nor a card); else what
// SDL said.
std::string why_no_sound(bool sound_system) {
    if (!sound_system && !platform::environment("SDL_AUDIODRIVER") && sdl_has_driver("alsa") &&
        !alsa_has_card())
        return "no sound: no sound server (PipeWire, PulseAudio) and no sound card";
    return std::string("no sound device (") + SDL_GetError() + ")";
}

enum class Device { CLOSED, OPENING, OPEN };

} // namespace

struct SpeakerSound::Shared {
    explicit Shared(std::string name) : program(std::move(name)) {}
    const std::string program;
    std::mutex mutex; // over all below but the keeper's own
    std::condition_variable changed;
    std::condition_variable finished;
    speaker::Timeline timeline{RATE};
    Device device = Device::CLOSED;
    bool ending = false, ended = false;
    bool no_sound_at_all = false; // no sound system to ask again
    // The keeper's own.
    SDL_AudioDeviceID id = 0;
    bool told_no_device = false; // said once while there is none; the game goes on silently
    std::optional<Clock::time_point> silent_since;

    static void fill(void* self, Uint8* stream, int bytes) {
        auto* shared = static_cast<Shared*>(self);
        const std::lock_guard lock(shared->mutex);
        shared->timeline.render(reinterpret_cast<float*>(stream),
                                std::size_t(bytes) / sizeof(float), now_us());
    }
};

namespace {

using Shared = SpeakerSound::Shared;

// Opens the device, without the lock: a sound system may take its time, or block.
bool open_device(Shared& shared) {
    SDL_AudioSpec wanted{};
    wanted.freq = RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = SAMPLES;
    wanted.callback = &Shared::fill;
    wanted.userdata = &shared;
    const bool sound_system = SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (sound_system) shared.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (shared.id != 0) {
        shared.told_no_device = false; // a device back after a loss is said lost again next time
        SDL_PauseAudioDevice(shared.id, 0);
        return true;
    }
    if (!shared.told_no_device)
        std::fprintf(stderr, "%s: %s; playing silently\n", shared.program.c_str(),
                     why_no_sound(sound_system).c_str());
    shared.told_no_device = true;
    // With no sound system at all (no server, no card) nothing will come: it is not asked
    // again, which would only repeat the system's own complaints. A server that is down for now
    // (restarting) is asked again at the next tone.
    const std::lock_guard lock(shared.mutex);
    shared.no_sound_at_all = !sound_system;
    return false;
}

// The device's keeper: opens it when a tone is to be heard, closes it after a silence or when
// its server took it away, and at the end.
void keep_device(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (shared->ending) break;
        if (shared->device == Device::CLOSED) {
            if (shared->no_sound_at_all || !shared->timeline.will_sound()) {
                shared->changed.wait(lock);
                continue;
            }
            shared->device = Device::OPENING;
            lock.unlock();
            const bool opened = open_device(*shared);
            lock.lock();
            shared->device = opened ? Device::OPEN : Device::CLOSED;
            shared->silent_since.reset();
            if (!opened) shared->timeline.closed(now_us()); // the tone is not heard
            continue;
        }
        // A device the sound server took away (it stopped, or restarted) stands still: it is
        // closed, and the next tone opens another.
        lock.unlock(); // (SDL's calls never under the lock the device's own thread takes)
        const bool stopped = SDL_GetAudioDeviceStatus(shared->id) == SDL_AUDIO_STOPPED;
        lock.lock();
        const Clock::time_point now = Clock::now();
        if (!shared->timeline.played_out() && !stopped) {
            shared->silent_since.reset();
        } else if (!shared->silent_since) {
            shared->silent_since = now;
        }
        if (stopped || (shared->silent_since && now - *shared->silent_since >= CLOSE_AFTER)) {
            lock.unlock();
            SDL_CloseAudioDevice(shared->id); // its thread ends with it
            lock.lock();
            shared->id = 0;
            shared->device = Device::CLOSED;
            shared->timeline.closed(now_us());
            continue;
        }
        shared->changed.wait_for(lock, LOOK_AGAIN_AFTER);
    }
    if (shared->device == Device::OPEN) {
        lock.unlock();
        SDL_CloseAudioDevice(shared->id);
        lock.lock();
    }
    shared->ended = true;
    shared->finished.notify_all();
    lock.unlock();
    // What SDL kept for this thread (its error text among them): SDL frees it only for threads
    // of its own making.
    SDL_TLSCleanup();
}

} // namespace

SpeakerSound::SpeakerSound(std::string program)
    : shared_(std::make_shared<Shared>(std::move(program))) {
    // The mixer lists the stream by the game's name and as a game's, not as "Audio Stream".
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orchard");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "the PC's speaker");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    if (!SDL_WasInit(SDL_INIT_AUDIO)) choose_sound_drivers();
    std::thread(keep_device, shared_).detach();
}

SpeakerSound::~SpeakerSound() {
    std::unique_lock lock(shared_->mutex);
    shared_->ending = true;
    shared_->changed.notify_all();
    // A device that blocks (its server does not answer) is left to the end of the process: its
    // keeper holds what it needs.
    shared_->finished.wait_for(lock, MOST_WAIT_AT_END, [&] { return shared_->ended; });
}

void SpeakerSound::switched(const speaker::Switch& change) {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->no_sound_at_all) return;
    shared_->timeline.switched(change);
    if (shared_->device == Device::CLOSED) {
        if (shared_->timeline.will_sound())
            shared_->changed.notify_all();
        else
            shared_->timeline.closed(now_us()); // nothing to hear: the switch is taken as it comes
    }
}

void SpeakerSound::set(const speaker::Level& level) {
    const std::lock_guard lock(shared_->mutex);
    shared_->timeline.set_level(level);
    shared_->changed.notify_all();
}

} // namespace desktop
