#pragma once
// A recording of the PC's screens, the one every host makes: Shift+F12 in a window and on the
// page, and a kept game headless. The host shows it each complete screen at its moment on the
// PC's clock, on which a pause takes no time; each stays until the next, and the last until the
// recording is finished. Its frames are the PC's screen alone by the one capture rule
// (screen_image), never the notice, the recording's sign or a pause's dimming. A recording
// that cannot be written stops there: its file is removed and why() says why.
#include "capture/capture.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace capture {

class Recording {
  public:
    // Into a file made (or emptied) at path.
    explicit Recording(std::string path);
    // Into file, just made at path; the recording closes it.
    Recording(std::FILE* file, std::string path);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // False once something could not be written (or the file made): nothing more goes in.
    bool ok() const;
    const std::string& why() const;
    const std::string& path() const { return path_; }

    // The screen shown from at_us on (microseconds of the PC's clock). The first one begins the
    // file, its head out to the disk at once, so that a disk that cannot take it says so then.
    // False when it could not be written.
    bool show(const Frame& frame, std::int64_t at_us);
    // The speaker sounds tone from at_us on: a video's sound; an animated GIF has none.
    void speaker(const pc::Tone& tone, std::int64_t at_us);
    // Ends the recording at at_us, the screen shown last staying until then, and closes its
    // file: false when that could not be written.
    bool finish(std::int64_t at_us);

  private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    std::string path_;
};

} // namespace capture
