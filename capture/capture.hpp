#pragma once
// Pictures of the PC's screen for people: a screen written as PNG, and animated GIFs that keep
// one colour table for the whole file while the screen's colours stay the same. Every write is
// checked: a file that cannot be finished is removed, and the failure's cause is kept.
#include "pc/pc.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capture {

// The sizes captures are made at, the same on every host: a screenshot at 960 x 720 (the 4:3
// monitor, three pixels a screen pixel's width), a recording's frames at 640 x 480.
inline constexpr int SCREENSHOT_WIDTH = 960, SCREENSHOT_HEIGHT = 720;
inline constexpr int RECORDING_WIDTH = 640, RECORDING_HEIGHT = 480;

// One complete screen: video memory and the colour table it was shown with.
struct Frame {
    std::array<BYTE, pc::SCREEN_BYTES> pixels{};
    pc::ColourTable colours{};
};
Frame frame_of(const pc::Hardware& pc);

// 6-bit colour register values to 8 bits, 63 becoming 255.
constexpr BYTE eight_bits(BYTE six_bits) {
    return BYTE((six_bits << 2) | (six_bits >> 4));
}

struct Image {
    int width = 0, height = 0;
    std::vector<BYTE> rgb; // width * height * 3 (4 with alpha), top row first
    bool alpha = false;    // each pixel is red, green, blue and alpha
};

// A capture is the PC's screen and nothing over it (never the notice, the recording's sign or
// a pause's dimming), in the screen's own colours, each screen pixel a block of whole pixels:
// output pixel x, y shows screen pixel x * 320 / width, y * 200 / height, the one it begins in.
// Screenshots and a recording's frames follow this one rule on every host, so that a PNG and a
// GIF frame of the same size and screen have the same pixels.
Image screen_image(const Frame& frame, int width, int height);
// Row y of that picture into out: width pixels of red, green and blue, and with alpha an opaque
// alpha each too (for a host with no room for the whole picture at once).
void screen_image_row(const Frame& frame, int width, int height, int y, BYTE* out,
                      bool alpha = false);

// Writes image as a PNG into file, just made at path, and closes it; removes it when it could not
// be finished. "" when written, else why not, in the system's words ("No space left on device").
std::string write_png(std::FILE* file, const std::string& path, const Image& image);
// The same into a file made (or emptied) at path; why, when given, gets the cause of a failure.
bool write_png(const std::string& path, const Image& image, std::string* why = nullptr);

// An animated GIF at a fixed size; each frame is the screen as screen_image makes it.
// The first frame's colours are the file's table; a frame in other colours carries its own.
class GifWriter {
  public:
    // Into a file made (or emptied) at path.
    GifWriter(const std::string& path, int width, int height);
    // Into file, just made at path; the writer closes it.
    GifWriter(std::FILE* file, const std::string& path, int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    // False once a write failed; why() says why.
    bool ok() const;
    const std::string& why() const;
    // Writes the file's head with colours as its table, out to the disk at once (the first add
    // does it otherwise, with the frame's colours); false when that could not be written.
    bool start(const pc::ColourTable& colours);
    // Adds a frame shown for delay_cs hundredths of a second (a longer one than a frame's delay
    // can hold, 655.35 s, goes in as several); false when it could not be written.
    bool add(const Frame& frame, int delay_cs);
    // Finishes the file; false when it could not be written (the file is then removed).
    bool close();

  private:
    void begin(std::FILE* file, const std::string& path, int open_error);
    bool put(const Frame& frame, int delay_cs);
    struct File;
    std::unique_ptr<File> file_;
    int width_, height_;
};

// The screens a window shows, into a recording at the pace they were shown: each goes in for
// as long as it stayed, in whole hundredths with the rest carried on, so that the delays add up
// to the recording's time. A screen replaced sooner than a viewer's shortest delay (2 hundredths)
// gives its place to the next.
class GifPacer {
  public:
    explicit GifPacer(GifWriter& writer) : writer_(writer) {}
    // frame is shown from at_us on (microseconds of a clock that never goes back: the hosts give
    // the PC's, on which a pause takes no time); false when the recording could not be written.
    bool show(const Frame& frame, std::int64_t at_us);
    // The recording ends at at_us: the screens still held go in, the one shown last at the end
    // even when it came less than a viewer's shortest delay before at_us.
    bool finish(std::int64_t at_us);

  private:
    std::int64_t due_cs(std::int64_t at_us) const;

    GifWriter& writer_;
    std::unique_ptr<Frame> pending_; // the screen shown last, its time still running
    std::unique_ptr<Frame> held_;    // the one before, for held_cs_, kept back one screen so
    std::int64_t held_cs_ = 0;       // that it can lend the last screen its shortest delay
    std::int64_t start_us_ = 0;      // when the first screen was shown
    std::int64_t given_cs_ = 0;      // the delays given out, held_cs_ with them
};

} // namespace capture
