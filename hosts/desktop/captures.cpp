#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/scaler.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

namespace desktop {
namespace {
constexpr int PNG_WIDTH = 960, PNG_HEIGHT = 720;
constexpr int GIF_WIDTH = 640, GIF_HEIGHT = 480;
} // namespace

std::filesystem::path captures_folder() {
    return platform::pictures_folder();
}

std::filesystem::path capture_path(const std::filesystem::path& folder, const std::string& program,
                                   std::time_t when, const std::string& extension) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = program + "-" + stamp;
    std::filesystem::path path = folder / (base + extension);
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (base + "-" + std::to_string(n) + extension);
    return path;
}

std::filesystem::path Captures::new_path(const std::string& extension) const {
    const std::filesystem::path folder = captures_folder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return capture_path(folder, program_, std::time(nullptr), extension);
}

void Captures::screenshot(const capture::Frame& shown) {
    const std::filesystem::path path = new_path(".png");
    if (capture::write_png(path.string(), scaled(shown, PNG_WIDTH, PNG_HEIGHT)))
        std::fprintf(stderr, "%s: screen saved to %s\n", program_.c_str(), path.c_str());
    else
        std::fprintf(stderr, "%s: cannot write %s\n", program_.c_str(), path.c_str());
}

void Captures::toggle_recording(const capture::Frame& shown) {
    if (recording_) {
        finish();
        return;
    }
    recording_path_ = new_path(".gif");
    recording_ =
        std::make_unique<capture::GifRecorder>(recording_path_.string(), GIF_WIDTH, GIF_HEIGHT);
    if (!recording_->ok()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program_.c_str(), recording_path_.c_str());
        recording_.reset();
        return;
    }
    std::fprintf(stderr, "%s: recording to %s (Shift+F12 stops)\n", program_.c_str(),
                 recording_path_.c_str());
    pending_ = shown;
    pending_since_ = Clock::now();
}

void Captures::add_pending(Clock::time_point now) {
    const auto shown_for =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - pending_since_);
    recording_->add(pending_, std::max(2, int(shown_for.count() / 10)));
}

void Captures::showing(const capture::Frame& frame) {
    if (!recording_) return;
    const Clock::time_point now = Clock::now();
    add_pending(now);
    pending_ = frame;
    pending_since_ = now;
}

void Captures::finish() {
    if (!recording_) return;
    add_pending(Clock::now());
    const bool written = recording_->close();
    recording_.reset();
    std::fprintf(stderr, written ? "%s: recording saved to %s\n" : "%s: cannot write %s\n",
                 program_.c_str(), recording_path_.c_str());
}

} // namespace desktop
