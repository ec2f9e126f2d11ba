/*
 * Encodes an Image as an 8-bit PNG through libpng, which writes by way of the callbacks here. A
 * failed write leaves its fault in Output and raises a libpng error, and fail then jumps back into
 * write_image. write_png frees libpng's structures and closes the file on either outcome, then
 * removes the file if anything failed.
 */
#include "capture/capture.hpp"
#include "capture/file.hpp"
#include "platform/platform.hpp"

#include <png.h>

namespace capture {
namespace {

struct Output {
    std::FILE* file;
    int error = 0;       // the fault of the write that failed (platform::last_fault)
    std::string message; // or libpng's words for what went wrong
};

void put(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    platform::forget_fault();
    if (std::fwrite(data, 1, length, out->file) != length) {
        out->error = platform::last_fault();
        png_error(png, "write failed");
    }
}

void flush(png_structp png) {
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    platform::forget_fault();
    if (std::fflush(out->file) != 0) {
        out->error = platform::last_fault();
        png_error(png, "write failed");
    }
}

// libpng requires that its error handler never return. The first message is kept, though a fault
// noted by put or flush takes precedence over it in write_png.
[[noreturn]] void fail(png_structp png, png_const_charp message) {
    auto* out = static_cast<Output*>(png_get_error_ptr(png));
    if (out->message.empty()) out->message = message;
    png_longjmp(png, 1);
}

void warn(png_structp, png_const_charp) {}

// libpng reports a failure by a long jump back to the setjmp, after which this frame only
// returns: no local the jump may have left stale is read again.
bool write_image(png_structp png, png_infop info, Output& out, const Image& image) {
    // Set before the calls below, since any of them may end in fail and needs somewhere to land.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &out, put, flush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 image.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Bytes in a row, with no padding: 960 pixels take 2880, or 3840 with alpha.
    const std::size_t row = std::size_t(image.width) * (image.alpha ? 4 : 3);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + std::size_t(y) * row);
    png_write_end(png, nullptr);
    // Pushes out stdio's buffer while a failure can still be reported through flush.
    png_write_flush(png);
    return true;
}

} // namespace

std::string write_png(std::FILE* file, const std::string& path, const Image& image) {
    Output out{file, 0, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, fail, warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = info && write_image(png, info, out, image);
    png_destroy_write_struct(&png, &info);
    platform::forget_fault();
    // The close comes first in the test so that it happens even after a failure; its own fault
    // counts only if all went well before, keeping the earlier cause.
    if (std::fclose(file) != 0 && written) {
        out.error = platform::last_fault();
        written = false;
    }
    if (written) return {};
    discard(path);
    if (out.error) return cause(out.error);
    // No fault and no message means libpng's structures could not be created, reported as lack of
    // memory.
    return out.message.empty() ? cause(ENOMEM) : out.message;
}

bool write_png(const std::string& path, const Image& image, std::string* why) {
    platform::forget_fault();
    std::FILE* file = platform::open_file(platform::path_of(path), "wb");
    std::string failure = file ? write_png(file, path, image) : cause(platform::last_fault());
    if (why) *why = failure;
    return failure.empty();
}

} // namespace capture
