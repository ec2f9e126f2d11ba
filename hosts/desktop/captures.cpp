/*
 * Turns screens handed in by the caller into new files: a single PNG, or a recording as GIF or
 * video. Each capture first claims a name through create_capture, then hands the file or its path
 * to a writer, and success or failure goes to the player through say_. At most one recording runs
 * at a time, held in recording_ or video_; toggle_recording starts it, showing and speaker feed
 * it, and finish or a failed write ends it.
 */
#include "hosts/desktop/captures.hpp"
#include "capture/file.hpp"
#include "hosts/core/captures.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

namespace desktop {

std::filesystem::path captures_folder() {
    return platform::images_folder();
}

CaptureFile create_capture(const std::filesystem::path& folder, const std::string& program,
                           std::time_t when, const std::string& extension) {
    CaptureFile made;
    // The path stays empty here, which is how cannot_write later tells "no folder" from "a file
    // that failed".
    if (folder.empty()) {
        made.why = "there is no home folder to keep it in";
        return made;
    }
    const std::tm local = platform::local_time(when);
    // A folder that cannot be made says why (a read-only disk), not that the file is not there.
    if (!platform::make_folders(folder, made.why)) {
        // No file is opened, but the first name is filled in so that the message can say which
        // file was meant.
        made.path = folder / core::capture_name(program, local, extension, 1);
        return made;
    }
    // Made only where no file is ("x"): a name taken meanwhile is passed by, not emptied.
    constexpr int MOST_TRIES = 10'000;
    int fault = 0;
    for (int n = 1; n <= MOST_TRIES; ++n) {
        made.path = folder / core::capture_name(program, local, extension, n);
        platform::forget_fault();
        made.file = platform::open_new_file(made.path);
        if (made.file) return made;
        fault = platform::last_fault();
        // Only a taken name is worth another number: with two captures of the same name there, n =
        // 3 succeeds. Another fault would meet each name alike, so it ends the search and gives
        // the reason.
        if (!platform::is_name_taken(fault)) break;
    }
    made.why = platform::fault_words(fault);
    return made;
}

Captures::Captures(std::string program, Say say, std::filesystem::path folder)
    : program_(std::move(program)), say_(std::move(say)), folder_(std::move(folder)) {
    // The lambda copies program_, since the parameter was moved from above, and holds no pointer
    // to this object.
    if (!say_)
        say_ = [program = program_](const std::string& message) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
        };
}

namespace {

// Why a capture could not be made: the file that could not be written, or (without a folder to
// write it in) the capture that could not be kept.
std::string cannot_write(const CaptureFile& made, const char* capture) {
    return made.path.empty() ? std::string("cannot keep the ") + capture + ": " + made.why
                             : "cannot write " + made.path.string() + ": " + made.why;
}

} // namespace

CaptureFile Captures::new_file(const std::string& extension) const {
    return create_capture(folder_.empty() ? captures_folder() : folder_, program_,
                          std::time(nullptr), extension);
}

void Captures::screenshot(const capture::Frame& shown) {
    const CaptureFile made = new_file(".png");
    const std::string why =
        made.file ? capture::write_png(made.file, made.path.string(),
                                       capture::screen_image(shown, capture::SCREENSHOT_WIDTH,
                                                             capture::SCREENSHOT_HEIGHT))
                  : made.why;
    say_(why.empty() ? "screen saved to " + made.path.string()
                     : cannot_write({nullptr, made.path, why}, "screen"));
}

// A recording in progress ends whichever kind it is, even if videos_ changed since it began;
// videos_ decides only what a new one becomes.
void Captures::toggle_recording(const capture::Frame& shown, std::int64_t at_us) {
    if (recording()) {
        finish(at_us);
        return;
    }
    if (videos_) {
        start_video(shown, at_us);
        return;
    }
    const CaptureFile made = new_file(".gif");
    if (!made.file) {
        say_(cannot_write(made, "recording"));
        return;
    }
    recording_ = std::make_unique<capture::Recording>(made.file, made.path.string());
    if (!recording_->show(shown, at_us)) {
        say_("cannot write " + recording_->path() + ": " + recording_->why());
        recording_.reset();
        return;
    }
    say_("recording to " + recording_->path() + " (Shift+F12 stops)");
}

// A video's name is taken at once, its file renamed over it as it is finished.
void Captures::start_video(const capture::Frame& shown, std::int64_t at_us) {
    const CaptureFile made = new_file(".mp4");
    if (!made.file) {
        say_(cannot_write(made, "recording"));
        return;
    }
    // The empty file stays behind to hold the name; VideoMaker is given only the path.
    std::fclose(made.file);
    video_ = std::make_unique<VideoMaker>(made.path);
    // The screen already showing opens the video. A failure is not asked for here: the next
    // showing or finish reports it.
    video_->shown(shown, at_us);
    say_("recording a video to " + made.path.string() + " (Shift+F12 stops)");
}

void Captures::speaker(bool sounding, double hertz, std::int64_t at_us) {
    // Without a video the switch is dropped, as a GIF has no sound.
    if (video_) video_->speaker(sounding, hertz, at_us);
}

void Captures::showing(const capture::Frame& frame, std::int64_t at_us) {
    if (video_) {
        video_->shown(frame, at_us);
        const std::string why = video_->failure();
        if (why.empty()) return;
        say_("cannot write " + video_->path().string() + ": " + why + "; recording stopped");
        // Copied first, because the path is asked of video_, which is gone before the file is
        // discarded.
        const std::filesystem::path named = video_->path();
        video_.reset();
        capture::discard(named.string()); // the name taken for it
        return;
    }
    if (!recording_ || recording_->show(frame, at_us)) return;
    say_("cannot write " + recording_->path() + ": " + recording_->why() + "; recording stopped");
    recording_.reset();
}

void Captures::finish(std::int64_t at_us) {
    if (video_) {
        video_->finish(at_us);
        const std::string why = video_->wait();
        const std::filesystem::path named = video_->path();
        video_.reset();
        if (!why.empty()) capture::discard(named.string());
        say_(why.empty() ? "video saved to " + named.string()
                         : "cannot write " + named.string() + ": " + why);
        return;
    }
    // With nothing in progress this does nothing, so a caller need not ask first.
    if (!recording_) return;
    say_(recording_->finish(at_us)
             ? "recording saved to " + recording_->path()
             : "cannot write " + recording_->path() + ": " + recording_->why());
    // Reset last, as the message still reads the path and the reason from the recording.
    recording_.reset();
}

} // namespace desktop
