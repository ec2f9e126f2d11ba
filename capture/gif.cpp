#include "capture/capture.hpp"
#include "capture/file.hpp"
#include "capture/nearest.hpp"
#include "platform/platform.hpp"
#include "screen/changed_boxes.hpp"

#include <algorithm>
#include <array>
#include <gif_lib.h>

namespace capture {
namespace {

// The file giflib writes into, keeping the cause of the first write that failed.
struct Sink {
    std::FILE* out = nullptr;
    int error = 0;
};

int put_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<Sink*>(gif->UserData);
    platform::forget_fault();
    const std::size_t written = std::fwrite(data, 1, std::size_t(length), sink->out);
    if (written != std::size_t(length) && !sink->error) sink->error = platform::last_fault();
    return int(written);
}

// The longest delay a frame holds, in hundredths of a second.
constexpr int LONGEST_DELAY = 0xFFFF;

struct Box {
    int left, top, right, bottom; // inclusive, in the frame's pixels
};

// The smallest box of the frame holding every screen pixel that changed, as the windows find
// them; a single pixel when none did.
Box changed_box(const screen::ScreenPixels& before, const screen::ScreenPixels& after, int width,
                int height) {
    const screen::Boxes changes = screen::changed_boxes(before, after);
    if (changes.count == 0) return {0, 0, 0, 0};
    int left = pc::SCREEN_WIDTH, top = pc::SCREEN_HEIGHT, right = 0, bottom = 0;
    for (const screen::Box& box : changes) {
        left = std::min(left, box.x), top = std::min(top, box.y);
        right = std::max(right, box.x + box.width), bottom = std::max(bottom, box.y + box.height);
    }
    return {first_showing(left, width, pc::SCREEN_WIDTH),
            first_showing(top, height, pc::SCREEN_HEIGHT),
            first_showing(right, width, pc::SCREEN_WIDTH) - 1,
            first_showing(bottom, height, pc::SCREEN_HEIGHT) - 1};
}

ColorMapObject* colour_map(const pc::ColourTable& table) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        const pc::Colour& c = table[std::size_t(i)];
        colours[i] = {eight_bits(c.red), eight_bits(c.green), eight_bits(c.blue)};
    }
    return GifMakeMapObject(256, colours);
}

} // namespace

struct GifWriter::File {
    Sink sink;
    std::string path; // removed when the recording cannot be finished
    GifFileType* gif = nullptr;
    bool started = false;
    std::string why;                     // what went wrong, empty while all is well
    pc::ColourTable table{};             // the file's own colours
    std::vector<GifByteType> shown;      // the picture so far, in colour indices
    screen::ScreenPixels shown_screen{}; // and the screen it shows
    pc::ColourTable shown_colours{};

    // Notes a failure: giflib's code, unless a write said more.
    void fail(int gif_error) {
        if (!why.empty()) return;
        why = sink.error ? cause(sink.error) : GifErrorString(gif_error);
        if (why.empty()) why = cause(EIO);
    }
    // What giflib's call returned, checked.
    bool check(int result) {
        if (result == GIF_ERROR) fail(gif ? gif->Error : E_GIF_ERR_WRITE_FAILED);
        return why.empty();
    }
    // The bytes so far out of the program's buffer, so that a full disk shows at once.
    bool flush() {
        platform::forget_fault();
        if (std::fflush(sink.out) != 0 && !sink.error) sink.error = platform::last_fault();
        if (sink.error) fail(E_GIF_ERR_WRITE_FAILED);
        return why.empty();
    }
};

GifWriter::GifWriter(const std::string& path, int width, int height)
    : file_(std::make_unique<File>()), width_(width), height_(height) {
    platform::forget_fault();
    std::FILE* file = platform::open_file(platform::path_of(path), "wb");
    begin(file, path, platform::last_fault());
}

GifWriter::GifWriter(std::FILE* file, const std::string& path, int width, int height)
    : file_(std::make_unique<File>()), width_(width), height_(height) {
    begin(file, path, 0);
}

void GifWriter::begin(std::FILE* file, const std::string& path, int open_error) {
    file_->sink.out = file;
    file_->path = path;
    if (!file) {
        file_->why = cause(open_error);
        return;
    }
    int error = 0;
    file_->gif = EGifOpen(&file_->sink, put_bytes, &error);
    if (!file_->gif) {
        file_->fail(error);
        close();
        return;
    }
    EGifSetGifVersion(file_->gif, true);
}

GifWriter::~GifWriter() {
    close();
}

bool GifWriter::ok() const {
    return file_->gif && file_->why.empty();
}

const std::string& GifWriter::why() const {
    return file_->why;
}

bool GifWriter::start(const pc::ColourTable& colours) {
    if (!ok() || file_->started) return ok();
    file_->started = true;
    file_->table = colours;
    ColorMapObject* map = colour_map(colours);
    const bool described = file_->check(EGifPutScreenDesc(file_->gif, width_, height_, 8, 0, map));
    GifFreeMapObject(map);
    if (!described) return false;
    // loop for ever
    const GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType forever[] = {1, 0, 0};
    GifFileType* gif = file_->gif;
    return file_->check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) &&
           file_->check(EGifPutExtensionBlock(gif, sizeof loop, loop)) &&
           file_->check(EGifPutExtensionBlock(gif, sizeof forever, forever)) &&
           file_->check(EGifPutExtensionTrailer(gif)) && file_->flush();
}

bool GifWriter::add(const Frame& frame, int delay_cs) {
    if (!start(frame.colours)) return false;
    // Held longer than one frame's delay holds: the same picture again, in even parts.
    const int parts = std::max(1, (delay_cs + LONGEST_DELAY - 1) / LONGEST_DELAY);
    for (int part = 0; part < parts; ++part)
        if (!put(frame, delay_cs / parts + (part < delay_cs % parts))) return false;
    return file_->flush();
}

bool GifWriter::put(const Frame& frame, int delay_cs) {
    GifFileType* gif = file_->gif;
    const std::vector<GifByteType> picture = screen_indices(frame, width_, height_);
    // Only what changed is stored, over the frame before, unless the colours changed too.
    const bool same_colours = !file_->shown.empty() && frame.colours == file_->shown_colours;
    const Box box = same_colours ? changed_box(file_->shown_screen, frame.pixels, width_, height_)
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
    file_->shown_screen = frame.pixels;
    file_->shown_colours = frame.colours;

    GraphicsControlBlock control{};
    control.DelayTime = delay_cs;
    control.DisposalMode = DISPOSE_DO_NOT;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (!file_->check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension)))
        return false;

    // The file's colours serve every frame shown in them; other colours go with their frame.
    ColorMapObject* map = frame.colours == file_->table ? nullptr : colour_map(frame.colours);
    if (!map && gif->Image.ColorMap) { // giflib forgets, without freeing, the table before
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    const int box_width = box.right - box.left + 1;
    const bool described = file_->check(
        EGifPutImageDesc(gif, box.left, box.top, box_width, box.bottom - box.top + 1, false, map));
    if (map) GifFreeMapObject(map);
    for (int y = box.top; described && y <= box.bottom; ++y)
        if (!file_->check(
                EGifPutLine(gif, stored.data() + std::size_t(y * width_ + box.left), box_width)))
            return false;
    return described;
}

bool GifWriter::close() {
    if (!file_->sink.out) return false;
    if (file_->gif) {
        if (file_->why.empty() && !file_->started) start({}); // an empty picture
        int error = 0;
        if (EGifCloseFile(file_->gif, &error) == GIF_ERROR) file_->fail(error);
        file_->gif = nullptr;
        if (file_->sink.error) file_->fail(E_GIF_ERR_WRITE_FAILED);
    }
    platform::forget_fault();
    if (std::fclose(file_->sink.out) != 0 && !file_->sink.error) {
        file_->sink.error = platform::last_fault();
        file_->fail(E_GIF_ERR_CLOSE_FAILED);
    }
    file_->sink.out = nullptr;
    if (!file_->why.empty()) discard(file_->path);
    return file_->why.empty();
}

} // namespace capture
