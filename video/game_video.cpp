#include "video/game_video.hpp"

#include <algorithm>

namespace video {
namespace {

constexpr std::int64_t US_PER_SECOND = 1'000'000;

} // namespace

GameVideo::GameVideo(Mp4File& file, std::int64_t from_us)
    : file_(file), from_us_(from_us), tone_(SAMPLE_RATE) {}

std::int64_t GameVideo::frame_moment(std::int64_t frame) const {
    return start_us_ + frame * US_PER_SECOND / FRAMES_PER_SECOND;
}

// A switch is heard from the first sample at or after its moment, as every device and the
// speaker's track place it (rounded up), so that a video's samples are the desktop's.
std::int64_t GameVideo::sample_at(std::int64_t at_us) const {
    return ((at_us - start_us_) * SAMPLE_RATE + US_PER_SECOND - 1) / US_PER_SECOND;
}

// The video starts at the first screen, or, when it leaves out a game's beginning, with the
// screen up at its start.
void GameVideo::start_at(std::int64_t at_us) {
    if (started_ || at_us < from_us_) return;
    started_ = true;
    start_us_ = screen_ ? from_us_ : at_us;
}

void GameVideo::pictures_before(std::int64_t at_us) {
    if (!started_ || !screen_) return;
    for (; frame_moment(frames_) < at_us && file_.ok(); ++frames_) {
        if (screen_given_) {
            file_.repeat_picture();
            continue;
        }
        file_.add_picture(*screen_);
        screen_given_ = true;
    }
}

void GameVideo::sound_until(std::int64_t sample) {
    if (!started_ || sample <= samples_) return;
    sound_.resize(std::size_t(sample - samples_));
    tone_.generate(sound_.data(), sound_.size());
    file_.add_sound(sound_.data(), sound_.size());
    samples_ = sample;
}

void GameVideo::shown(const capture::Frame& frame, std::int64_t at_us) {
    start_at(at_us);
    pictures_before(at_us);
    sound_until(sample_at(at_us));
    if (!screen_) screen_ = std::make_unique<capture::Frame>();
    *screen_ = frame;
    screen_given_ = false;
}

// Before the video starts a switch only sets the tone that sounds at its start.
void GameVideo::speaker(bool sounding, double hertz, std::int64_t at_us) {
    sound_until(sample_at(at_us));
    tone_.set(sounding, hertz);
}

bool GameVideo::finish(std::int64_t at_us) {
    start_at(std::max(at_us, from_us_));
    pictures_before(at_us);
    sound_until(frames_ * SAMPLES_PER_FRAME);
    if (frames_ == 0 && file_.ok()) return false;
    return file_.close();
}

} // namespace video
