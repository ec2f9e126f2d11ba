// The speaker on a real sound device, SDL's disk driver, which plays into a file: listened to
// there. The player's volume is heard from the first tone that opens the device, and a device
// that cannot be opened for a while (a sound server restarting) is heard again from the next tone
// once it can.
#include "hosts/desktop/speaker_sound.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"
#include "support/system.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::uint64_t now_us() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

// The PC's moments on the real clock from now: the PC's moment 0 is now.
speaker::Level level(float volume) {
    return {true, volume, {0, now_us(), 1, false}};
}

// A catch's tone 50 ms from the PC's moment from_us, one frame long.
void a_tone(desktop::SpeakerSound& sound, std::uint64_t from_us) {
    sound.switched({from_us + 50'000, true, 440.0});
    sound.switched({from_us + 50'000 + 109'851, false, 440.0});
}

// What the device played into the file once it has closed again (half a second after the tone):
// at least the tone's fifth of a second, and growing no more. (A loaded machine's device may
// write nothing for a while before it has played the tone: a file that merely stood still was
// not yet the tone's.)
std::vector<float> played(const std::filesystem::path& file) {
    constexpr std::uintmax_t TONES_BYTES = 48'000 / 5 * sizeof(float);
    std::uintmax_t size = 0;
    for (auto waited = 0ms; waited < 20s; waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        std::error_code error;
        const std::uintmax_t now = std::filesystem::file_size(file, error);
        if (!error && now >= TONES_BYTES && now == size) break; // closed: it grows no more
        size = error ? 0 : now;
    }
    const std::string bytes = fixture::contents(file);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

float loudest(const std::vector<float>& samples) {
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

class SpeakerSoundOnDisk : public testing::Test {
  protected:
    // The sound system is started before the first tone, as the window's start has started it
    // long before a catch (under Wine on a loaded machine its first start took longer than the
    // tone's 50 ms, which then was over, rightly unheard, before its device was open); it goes
    // with the test, as the program's goes with SDL_Quit.
    SpeakerSoundOnDisk() { SDL_InitSubSystem(SDL_INIT_AUDIO); }
    ~SpeakerSoundOnDisk() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    void play_into(const std::filesystem::path& file) { into.set(file.string()); }
    fixture::ScratchDirectory directory;
    // (at its own pace, a buffer's time for each; on Windows SDL reads the file's name into the
    // buffer it reads the pace's into, so the pace is left as it is)
    fixture::EnvironmentVariable driver{"SDL_AUDIODRIVER", "disk"};
    fixture::EnvironmentVariable into{"SDL_DISKAUDIOFILE", std::nullopt};
};

// The volume set before any tone is the first tone's: 0.3 of the tone's level at 100.
TEST_F(SpeakerSoundOnDisk, TheVolumeIsHeardFromTheToneThatOpensTheDevice) {
    std::vector<float> peaks;
    for (const float volume : {1.0f, 0.3f}) {
        const std::filesystem::path file = directory.path() / ("at" + std::to_string(volume));
        play_into(file);
        desktop::SpeakerSound sound("orchard");
        sound.set(level(volume));
        a_tone(sound, 0);
        peaks.push_back(loudest(played(file)));
    }
    ASSERT_GT(peaks[0], 0.1f) << "a tone at volume 100";
    EXPECT_NEAR(peaks[1] / peaks[0], 0.3f, 0.01f);
}

// The device cannot be opened (a server restarting: here the folder its file goes in is not
// there yet): the first tone is not heard, which is said once; the next tone, once the device
// can be opened, is heard.
TEST_F(SpeakerSoundOnDisk, AToneWhileTheDeviceIsAwayLeavesTheNextOneHeard) {
    const std::filesystem::path folder = directory.path() / "later";
    play_into(folder / "heard");
    testing::internal::CaptureStderr();
    desktop::SpeakerSound sound("orchard");
    sound.set(level(1.0f));
    a_tone(sound, 0);
    std::this_thread::sleep_for(400ms); // the tone's moment has passed, unheard
    std::filesystem::create_directory(folder);
    a_tone(sound, 400'000);
    const std::vector<float> heard = played(folder / "heard");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GT(loudest(heard), 0.1f) << "the tone after the device came back";
    std::vector<std::string> ours; // (SDL's disk driver says it writes into a file, each time)
    for (std::size_t from = 0; from < said.size();) {
        const std::size_t end = std::min(said.find('\n', from), said.size());
        if (said.compare(from, 9, "orchard: ") == 0) ours.push_back(said.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_EQ(ours.size(), 1u) << said;
    EXPECT_EQ(ours[0].rfind("orchard: no sound device (", 0), 0u) << said;
}

} // namespace
