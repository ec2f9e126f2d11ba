#include "capture/capture.hpp"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

namespace capture {

struct GifRecorder::File {
    GifFileType* gif = nullptr;
    bool first_frame = true;
    std::vector<GifByteType> shown; // the picture so far, in colour indices
    pc::ColourTable shown_colours{};
};

namespace {
struct Box {
    int left, top, right, bottom; // inclusive
};

// The smallest box holding every pixel that differs; a single pixel when none does.
Box changed_box(const std::vector<GifByteType>& before, const std::vector<GifByteType>& after,
                int width, int height) {
    Box box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (before[std::size_t(y * width + x)] != after[std::size_t(y * width + x)]) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
    return box.right < 0 ? Box{0, 0, 0, 0} : box;
}
} // namespace

GifRecorder::GifRecorder(const std::string& path, int width, int height)
    : file_(std::make_unique<File>()), width_(width), height_(height) {
    int error = 0;
    // Made with the mode a PNG gets (what the umask leaves of 0666), not giflib's own 0600.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    file_->gif = EGifOpenFileHandle(fd, &error);
    if (!file_->gif) ::close(fd);
    if (!file_->gif) return;
    EGifSetGifVersion(file_->gif, true);
    if (EGifPutScreenDesc(file_->gif, width, height, 8, 0, nullptr) == GIF_ERROR) close();
}

GifRecorder::~GifRecorder() {
    close();
}

bool GifRecorder::ok() const {
    return file_->gif != nullptr;
}

void GifRecorder::add(const Frame& frame, int delay_cs) {
    GifFileType* gif = file_->gif;
    if (!gif) return;
    if (file_->first_frame) { // loop for ever
        const GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const GifByteType forever[] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, sizeof loop, loop);
        EGifPutExtensionBlock(gif, sizeof forever, forever);
        EGifPutExtensionTrailer(gif);
        file_->first_frame = false;
    }
    std::vector<GifByteType> picture(std::size_t(width_) * std::size_t(height_));
    for (int y = 0; y < height_; ++y) {
        const int sy = y * pc::SCREEN_HEIGHT / height_;
        for (int x = 0; x < width_; ++x)
            picture[std::size_t(y * width_ + x)] =
                frame.pixels[std::size_t(sy * pc::SCREEN_WIDTH + x * pc::SCREEN_WIDTH / width_)];
    }
    // Only what changed is stored, over the frame before, unless the colours changed too.
    const bool same_colours = !file_->shown.empty() && frame.colours == file_->shown_colours;
    const Box box = same_colours ? changed_box(file_->shown, picture, width_, height_)
                                 : Box{0, 0, width_ - 1, height_ - 1};
    // Unchanged pixels inside the box become transparent where an index is free for it, which
    // leaves long runs for the compression.
    std::array<bool, 256> used{};
    for (GifByteType index : picture) used[index] = true;
    const auto free_index = std::find(used.begin(), used.end(), false);
    const int transparent = same_colours && free_index != used.end()
                                ? int(free_index - used.begin())
                                : NO_TRANSPARENT_COLOR;
    std::vector<GifByteType> stored = picture;
    if (transparent != NO_TRANSPARENT_COLOR)
        for (std::size_t i = 0; i < stored.size(); ++i)
            if (stored[i] == file_->shown[i]) stored[i] = GifByteType(transparent);
    file_->shown = picture;
    file_->shown_colours = frame.colours;

    GraphicsControlBlock control{};
    control.DelayTime = delay_cs;
    control.DisposalMode = DISPOSE_DO_NOT;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);

    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const pc::Colour& c = frame.colours[std::size_t(i)];
        colours[i] = {eight_bits(c.red), eight_bits(c.green), eight_bits(c.blue)};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    const int box_width = box.right - box.left + 1;
    EGifPutImageDesc(gif, box.left, box.top, box_width, box.bottom - box.top + 1, false, map);
    GifFreeMapObject(map);
    for (int y = box.top; y <= box.bottom; ++y)
        EGifPutLine(gif, stored.data() + std::size_t(y * width_ + box.left), box_width);
}

bool GifRecorder::close() {
    if (!file_ || !file_->gif) return false;
    int error = 0;
    const bool closed = EGifCloseFile(file_->gif, &error) == GIF_OK;
    file_->gif = nullptr;
    return closed;
}

} // namespace capture
