// The video file on the page: its frames and its sound handed, as they are made, to the worker
// that encodes them with the browser's own encoders (WebCodecs) and writes the file
// (video-worker.js). Each frame is the screen by the one capture rule at WIDTH x HEIGHT, in red,
// green, blue and an opaque alpha, as the worker's frames take them.
#include "capture/nearest.hpp"
#include "video/mp4_file.hpp"

#include <emscripten.h>

#include <cstring>
#include <vector>

namespace {

EM_JS(void, video_picture, (const std::uint8_t* rgba, int bytes),
      { Module.sink.picture(HEAPU8.subarray(rgba, rgba + bytes)); });
EM_JS(void, video_repeat, (), { Module.sink.repeat(); });
EM_JS(void, video_sound, (const float* samples, int count),
      { Module.sink.sound(HEAPF32.subarray(samples >> 2, (samples >> 2) + count)); });
EM_JS(int, video_close, (), { return Module.sink.close(); });

constexpr std::size_t ROW_BYTES = std::size_t(video::WIDTH) * 4;

} // namespace

namespace video {

struct Mp4File::Parts {
    std::vector<std::uint8_t> picture = std::vector<std::uint8_t>(ROW_BYTES * HEIGHT);
    std::string why;
    bool closed = false;
};

Mp4File::Mp4File(const std::string&, int) : parts_(std::make_unique<Parts>()) {}
Mp4File::~Mp4File() = default;

bool Mp4File::ok() const {
    return parts_->why.empty();
}

const std::string& Mp4File::why() const {
    return parts_->why;
}

// The rows that show the same screen row are the same: each is made once and copied.
bool Mp4File::add_picture(const capture::Frame& frame) {
    std::uint8_t* rows = parts_->picture.data();
    int made_from = -1;
    for (int y = 0; y < HEIGHT; ++y) {
        std::uint8_t* row = rows + std::size_t(y) * ROW_BYTES;
        const int screen_row = capture::screen_pixel(y, HEIGHT, pc::SCREEN_HEIGHT);
        if (screen_row == made_from) {
            std::memcpy(row, row - ROW_BYTES, ROW_BYTES);
            continue;
        }
        capture::screen_image_row(frame, WIDTH, HEIGHT, y, row, true);
        made_from = screen_row;
    }
    video_picture(rows, int(parts_->picture.size()));
    return true;
}

bool Mp4File::repeat_picture() {
    video_repeat();
    return true;
}

bool Mp4File::add_sound(const float* samples, std::size_t count) {
    video_sound(samples, int(count));
    return true;
}

bool Mp4File::close() {
    if (parts_->closed) return ok();
    parts_->closed = true;
    return video_close() != 0;
}

std::string Mp4File::picture_encoder() {
    return "the browser's";
}

} // namespace video
