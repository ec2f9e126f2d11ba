#include "capture/recording.hpp"

#include <utility>

namespace capture {

// What turns the screens into the file: an animated GIF at the pace they were shown.
struct Recording::Encoder {
    explicit Encoder(const std::string& path) : writer(path, RECORDING_WIDTH, RECORDING_HEIGHT) {}
    Encoder(std::FILE* file, const std::string& path)
        : writer(file, path, RECORDING_WIDTH, RECORDING_HEIGHT) {}
    GifWriter writer;
    GifPacer pacer{writer};
    bool begun = false; // the file's head is out
};

Recording::Recording(std::string path)
    : encoder_(std::make_unique<Encoder>(path)), path_(std::move(path)) {}

Recording::Recording(std::FILE* file, std::string path)
    : encoder_(std::make_unique<Encoder>(file, path)), path_(std::move(path)) {}

Recording::~Recording() = default;

bool Recording::ok() const {
    return encoder_->writer.ok();
}

const std::string& Recording::why() const {
    return encoder_->writer.why();
}

bool Recording::show(const Frame& frame, std::int64_t at_us) {
    if (!ok()) return false;
    bool shown = true;
    if (!encoder_->begun) {
        encoder_->begun = true;
        shown = encoder_->writer.start(frame.colours);
    }
    shown = shown && encoder_->pacer.show(frame, at_us);
    if (!shown) encoder_->writer.close(); // which removes what was written
    return shown;
}

void Recording::speaker(const pc::Tone&, std::int64_t) {}

bool Recording::finish(std::int64_t at_us) {
    const bool held_in = ok() && encoder_->pacer.finish(at_us);
    return encoder_->writer.close() && held_in;
}

} // namespace capture
