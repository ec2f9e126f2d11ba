#include "hosts/desktop/video_maker.hpp"

#include "video/game_video.hpp"

namespace desktop {

VideoMaker::VideoMaker(std::filesystem::path path, std::int64_t from_us)
    : path_(std::move(path)), thread_([this, from_us] { run(from_us); }) {}

VideoMaker::~VideoMaker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void VideoMaker::post(Event event) {
    {
        const std::lock_guard lock(mutex_);
        if (!failure_.empty() || result_) return;
        events_.push_back(std::move(event));
    }
    changed_.notify_all();
}

void VideoMaker::shown(const capture::Frame& frame, std::int64_t at_us) {
    post({Event::SHOWN, at_us, std::make_unique<capture::Frame>(frame)});
}

void VideoMaker::speaker(bool sounding, double hertz, std::int64_t at_us) {
    post({Event::SPEAKER, at_us, nullptr, sounding, hertz});
}

void VideoMaker::finish(std::int64_t at_us) {
    post({Event::FINISH, at_us, nullptr});
}

std::string VideoMaker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return result_.has_value() || !failure_.empty(); });
    return result_ ? *result_ : failure_;
}

std::string VideoMaker::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

// The thread: the file, and each event into it in order, until it is finished or given up.
void VideoMaker::run(std::int64_t from_us) {
    // One thread is many times as fast as the game is shown, and leaves the rest to the game.
    video::Mp4File file(path_.string(), 1);
    video::GameVideo video(file, from_us);
    for (;;) {
        std::unique_lock lock(mutex_);
        if (!file.ok()) {
            failure_ = file.why();
            changed_.notify_all();
            return;
        }
        changed_.wait(lock, [this] { return stopping_ || !events_.empty(); });
        if (stopping_) return; // file and video go, and with them what was written
        Event event = std::move(events_.front());
        events_.pop_front();
        lock.unlock();
        switch (event.kind) {
        case Event::SHOWN:
            video.shown(*event.frame, event.at_us);
            break;
        case Event::SPEAKER:
            video.speaker(event.sounding, event.hertz, event.at_us);
            break;
        case Event::FINISH: {
            const bool written = video.finish(event.at_us);
            std::string why = written ? "" : file.ok() ? "no screen was shown" : file.why();
            lock.lock();
            result_ = std::move(why);
            changed_.notify_all();
            return;
        }
        }
    }
}

} // namespace desktop
