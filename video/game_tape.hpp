#pragma once
// A game's screens and the speaker's switches as the PC made them, each at its moment on the
// PC's clock, kept to be told again later and a little at a time: the page runs a kept game in
// one go, far faster than its video can be encoded, and hands the encoder its screens at the
// encoder's own pace. Each screen is kept as what changed from the one before (a game changes a
// few boxes a screen), so that a long game's tape stays a few megabytes where its screens whole
// would take gigabytes.
#include "capture/capture.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace video {

class GameTape {
  public:
    // frame is the screen from at_us on.
    void shown(const capture::Frame& frame, std::int64_t at_us);
    // The speaker sounds (at hertz) or falls silent at at_us.
    void speaker(bool sounding, double hertz, std::int64_t at_us);
    // What the tape holds, in bytes.
    std::size_t bytes() const { return bytes_.size(); }

    // One moment of the tape: a screen shown, or a switch of the speaker.
    struct Moment {
        enum class Kind { SHOWN, SPEAKER } kind = Kind::SHOWN;
        std::int64_t at_us = 0;
        bool sounding = false; // of a switch
        double hertz = 0;
    };

    // The moments told again in the order they came.
    class Player {
      public:
        explicit Player(const GameTape& tape) : tape_(tape) {}
        // The next moment, false when all have been told; after a SHOWN one, screen() is it.
        bool next(Moment& moment);
        const capture::Frame& screen() const { return screen_; }

      private:
        const GameTape& tape_;
        std::size_t at_ = 0;
        capture::Frame screen_{};
    };

  private:
    std::vector<std::uint8_t> bytes_;
    capture::Frame last_{}; // the screen shown last, which the next is kept against
};

} // namespace video
