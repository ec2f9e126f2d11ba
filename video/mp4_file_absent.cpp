// A build without FFmpeg's libraries: every video fails at once, saying why.
#include "video/mp4_file.hpp"

namespace video {

struct Mp4File::Parts {
    std::string why = "this build makes no videos (it was built without FFmpeg)";
};

Mp4File::Mp4File(const std::string&, int) : parts_(std::make_unique<Parts>()) {}
Mp4File::~Mp4File() = default;
bool Mp4File::ok() const {
    return false;
}
const std::string& Mp4File::why() const {
    return parts_->why;
}
bool Mp4File::add_picture(const capture::Frame&) {
    return false;
}
bool Mp4File::repeat_picture() {
    return false;
}
bool Mp4File::add_sound(const float*, std::size_t) {
    return false;
}
bool Mp4File::close() {
    return false;
}
std::string Mp4File::picture_encoder() {
    return "";
}

} // namespace video
