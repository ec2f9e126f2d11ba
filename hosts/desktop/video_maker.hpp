#pragma once
// A video made on a thread of its own, so that encoding never holds up the window: the screens
// and the speaker's switches go to it at their moments on the PC's clock as the window shows and
// plays them, and the thread makes the video of them (video/game_video.hpp).
#include "capture/capture.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace desktop {

class VideoMaker {
  public:
    // Into path (written beside it and renamed into place once finished); what happened before
    // from_us is left out.
    explicit VideoMaker(std::filesystem::path path, std::int64_t from_us = 0);
    // Unfinished, it is given up: nothing is left at the path.
    ~VideoMaker();
    VideoMaker(const VideoMaker&) = delete;
    VideoMaker& operator=(const VideoMaker&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void shown(const capture::Frame& frame, std::int64_t at_us);
    void speaker(bool sounding, double hertz, std::int64_t at_us);
    // The video ends at at_us; the thread finishes the file.
    void finish(std::int64_t at_us);
    // Waits until the file is finished: "" when it is there, else why it could not be written.
    std::string wait();
    // Why the video could not be written, once it failed (it then takes nothing more); "" while
    // all is well.
    std::string failure() const;

  private:
    struct Event {
        enum Kind { SHOWN, SPEAKER, FINISH } kind;
        std::int64_t at_us;
        std::unique_ptr<capture::Frame> frame;
        bool sounding = false;
        double hertz = 0;
    };
    void post(Event event);
    void run(std::int64_t from_us);

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::optional<std::string> result_; // once finished: "" or why not
    std::string failure_;
    bool stopping_ = false; // given up: the thread ends without finishing
    std::thread thread_;
};

} // namespace desktop
