#pragma once
// The speaker on the desktop's sound device. The device is opened with the first tone and
// closed again after a short silence, so that nothing runs while the speaker is silent; with no
// device the game plays silently, after one line on standard error, and a sound server that
// comes back (restarted) is heard again from the next tone.
//
// The device is opened and closed on a thread of its own: a sound system that blocks (a server
// that does not answer, a device that plays into a pipe nobody reads) never stops the game, nor
// its end.
#include "speaker/speaker.hpp"

#include <memory>
#include <string>

namespace desktop {

class SpeakerSound {
  public:
    explicit SpeakerSound(std::string program);
    // Closes the device, waiting for it a moment at most: one that blocks is left to the end
    // of the process.
    ~SpeakerSound();
    SpeakerSound(const SpeakerSound&) = delete;
    SpeakerSound& operator=(const SpeakerSound&) = delete;

    // The PC's speaker switched.
    void switched(const speaker::Switch& change);
    // The sound switch, the volume and the PC's pace from now on.
    void set(const speaker::Level& level);

    struct Shared; // what the game's thread, the device's keeper and the device's own share

  private:
    std::shared_ptr<Shared> shared_;
};

} // namespace desktop
