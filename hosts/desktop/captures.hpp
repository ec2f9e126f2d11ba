#pragma once
// F12 and Shift+F12: the screen as a PNG, and the window's screens recorded as an animated GIF
// at the pace they were shown, into the player's own images folder.
#include "capture/capture.hpp"
#include "capture/recording.hpp"
#include "hosts/desktop/video_maker.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace desktop {

// The player's own images folder (the desktop calls it Pictures): XDG_PICTURES_DIR from
// user-dirs.dirs (in $XDG_CONFIG_HOME or ~/.config), else from the environment, else ~/Pictures;
// empty without a home.
std::filesystem::path captures_folder();

// A capture's file, made new: never one that was there, even if made by another program at the
// same moment. file is null when none could be made, and why says why.
struct CaptureFile {
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::string why;
};
// In folder, named after the program and the local time when, "-2", "-3"... when a name is
// taken; the folder is made when it is missing. No folder (no home): no file, and no path.
CaptureFile create_capture(const std::filesystem::path& folder, const std::string& program,
                           std::time_t when, const std::string& extension);

class Captures {
  public:
    // Each message for the player ("screen saved to ...", "cannot write ...: why").
    using Say = std::function<void(const std::string&)>;
    // Messages go to say, by default "<program>: <message>" on standard error. The files go
    // into folder, or when it is empty into captures_folder() as it is at each capture.
    explicit Captures(std::string program, Say say = {}, std::filesystem::path folder = {});
    // A recording's screens are timed on the PC's clock (at_us), on which a pause takes no time.
    void screenshot(const capture::Frame& shown);
    void toggle_recording(const capture::Frame& shown, std::int64_t at_us);
    // Each complete screen the window shows, from at_us on.
    void showing(const capture::Frame& frame, std::int64_t at_us);
    // The speaker switched at at_us: a video's sound.
    void speaker(bool sounding, double hertz, std::int64_t at_us);
    // Ends a recording in progress at at_us, writing its file.
    void finish(std::int64_t at_us);
    bool recording() const { return recording_ != nullptr || video_ != nullptr; }
    // What a recording is from now on: a video with the game's sound, or an animated GIF.
    void record_videos(bool videos) { videos_ = videos; }

  private:
    CaptureFile new_file(const std::string& extension) const;
    void start_video(const capture::Frame& shown, std::int64_t at_us);

    std::string program_;
    Say say_;
    std::filesystem::path folder_;
    std::unique_ptr<capture::Recording> recording_;
    bool videos_ = false;
    std::unique_ptr<VideoMaker> video_; // a recording that is a video
};

} // namespace desktop
