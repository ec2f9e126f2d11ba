#pragma once
// F12 and Shift+F12: the screen as a PNG, and the window's screens recorded as an animated GIF
// at the pace they were shown, into the user's pictures folder.
#include "capture/capture.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace desktop {

// The desktop's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs (in $XDG_CONFIG_HOME or
// ~/.config), else from the environment, else ~/Pictures.
std::filesystem::path captures_folder();
// "<program>-YYYYMMDD-HHMMSS<extension>", with "-2", "-3"... when that name is taken.
std::filesystem::path capture_path(const std::filesystem::path& folder, const std::string& program,
                                   std::time_t when, const std::string& extension);

class Captures {
  public:
    explicit Captures(std::string program) : program_(std::move(program)) {}
    void screenshot(const capture::Frame& shown);
    void toggle_recording(const capture::Frame& shown);
    // Each complete screen the window shows.
    void showing(const capture::Frame& frame);
    // Ends a recording in progress, writing its file.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;
    std::filesystem::path new_path(const std::string& extension) const;
    void add_pending(Clock::time_point now);

    std::string program_;
    std::unique_ptr<capture::GifRecorder> recording_;
    std::filesystem::path recording_path_;
    capture::Frame pending_{}; // shown since pending_since_; its length is known at the next one
    Clock::time_point pending_since_{};
};

} // namespace desktop
