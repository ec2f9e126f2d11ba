#pragma once
// A game into a video, told as it is played: its screens and the speaker's switches, each at
// its moment on the PC's clock (on which a pause takes no time, so that none is in the video).
// Frame n stands for the moment n frames after the video's start and shows the screen that was
// up then; the sound is the speaker as a window plays it at full volume, each switch on its own
// sample. Sound and pictures end together, on the last frame.
#include "capture/capture.hpp"
#include "speaker/tone.hpp"
#include "video/mp4_file.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace video {

class GameVideo {
  public:
    // Into file; what happened before from_us is left out (the end of a game, for a clip).
    explicit GameVideo(Mp4File& file, std::int64_t from_us = 0);
    // frame is the screen from at_us on.
    void shown(const capture::Frame& frame, std::int64_t at_us);
    // The speaker sounds (at hertz) or falls silent at at_us.
    void speaker(bool sounding, double hertz, std::int64_t at_us);
    // The video ends at at_us: the frames up to then go in and the file is finished. False
    // when it could not be written, or when no screen was ever shown.
    bool finish(std::int64_t at_us);
    // The frames given to the file so far.
    std::int64_t frames() const { return frames_; }

  private:
    std::int64_t frame_moment(std::int64_t frame) const;
    std::int64_t sample_at(std::int64_t at_us) const;
    void start_at(std::int64_t at_us);
    void pictures_before(std::int64_t at_us);
    void sound_until(std::int64_t sample);

    Mp4File& file_;
    std::int64_t from_us_;
    bool started_ = false;
    std::int64_t start_us_ = 0;              // the moment of the first frame
    std::unique_ptr<capture::Frame> screen_; // the screen up now
    bool screen_given_ = false;              // to the file, as a picture
    std::int64_t frames_ = 0, samples_ = 0;
    speaker::ToneGenerator tone_;
    std::vector<float> sound_;
};

} // namespace video
