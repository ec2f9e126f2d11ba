#pragma once
// A video file any phone, browser or chat app plays: MP4 holding H.264 pictures at a constant
// frame rate and AAC sound, mono. It is written into a temporary file beside its place and
// renamed into place once finished, so that a video that could not be finished (a full disk)
// leaves no part behind, and a video already there stays whole until the new one replaces it.
#include "capture/capture.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace video {

inline constexpr int WIDTH = 960, HEIGHT = 720; // the screenshot's size: the 4:3 monitor
inline constexpr int FRAMES_PER_SECOND = 30;
inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int SAMPLES_PER_FRAME = SAMPLE_RATE / FRAMES_PER_SECOND;

class Mp4File {
  public:
    // threads: how many the encoders may use; 0 for as many as the processor has.
    explicit Mp4File(const std::string& path, int threads = 0);
    ~Mp4File(); // a file not closed is removed
    Mp4File(const Mp4File&) = delete;
    Mp4File& operator=(const Mp4File&) = delete;
    // False once something failed; why() says what, in the system's words where it said.
    bool ok() const;
    const std::string& why() const;
    // The next frame shows the screen, as a capture of it at WIDTH x HEIGHT shows it.
    bool add_picture(const capture::Frame& frame);
    // The next frame shows the picture the last one did.
    bool repeat_picture();
    // The sound goes on with these samples, -1 to 1.
    bool add_sound(const float* samples, std::size_t count);
    // Finishes the file and renames it into place; false when that could not be done (nothing
    // is then left at the path, nor beside it).
    bool close();
    // The H.264 encoder this build writes with ("libx264", "libopenh264").
    static std::string picture_encoder();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace video
