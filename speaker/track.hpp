#pragma once
// The speaker's samples over a span of the PC's time, made from its switches, as a game's video
// plays them: sample n stands for the PC's moment from_us + n / RATE seconds, and each switch is
// heard from the first sample at or after its moment (as on every device), at volume 100 unless
// told otherwise. The
// same switches give the same samples on every system, however the span is cut into pieces.
#include "speaker/speaker.hpp"
#include "speaker/tone.hpp"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace speaker {

class Track {
  public:
    // Sample 0 stands for the PC's moment from_us.
    explicit Track(std::uint64_t from_us) : from_us_(from_us) {}
    // The speaker switched: switches come in the order of their moments, and one before from_us
    // sets how the track starts.
    void switched(const Switch& change) { pending_.push_back(change); }
    // The player's volume from now on (1, full, as it starts; a video's is always full).
    void set_volume(float volume) { generator_.set_volume(volume); }
    // Appends the samples of the moments before to_us that are not made yet.
    void render_until(std::uint64_t to_us, std::vector<float>& out);
    // The samples made so far.
    std::uint64_t samples() const { return made_; }
    // The sample the PC's moment pc_us is heard from (0 for one at or before the start).
    std::uint64_t sample_at(std::uint64_t pc_us) const;

  private:
    std::uint64_t from_us_;
    std::uint64_t made_ = 0;
    std::deque<Switch> pending_;
    ToneGenerator generator_;
};

// The samples of the PC's moments from from_us up to to_us (left out), from the speaker's
// switches in the order of their moments.
std::vector<float> render(std::span<const Switch> switches, std::uint64_t from_us,
                          std::uint64_t to_us);

} // namespace speaker
