/*
 * Captures the PC's screen in two ways: a still goes to the page a row at a time, while a
 * recording gathers frames in one file until it is toggled off or a frame fails. The Recording
 * object exists just while a recording goes on, and stop_recording clears it together with the
 * session's flag. Without ORCHARD_WEB_GIF, toggling does nothing and record returns true.
 */
#include "hosts/web/captures.hpp"

#include "capture/capture.hpp"
#include "capture/recording.hpp"
#include "hosts/core/captures.hpp"
#include "hosts/core/session.hpp"
#include "hosts/core/window_loop.hpp"
#include "platform/platform.hpp"

#include <array>
#include <ctime>
#include <emscripten.h>
#include <memory>

// clang-format off
// The page's side, in page.js (its names quoted, as Closure leaves them).
EM_JS(void, web_shot_begin, (int width, int height), { Module["orchard"]["shotBegin"](width, height); });
EM_JS(void, web_shot_row, (int y, const std::uint8_t* rgba), { Module["orchard"]["shotRow"](y, rgba); });
EM_JS(void, web_shot_end, (const char* name), { Module["orchard"]["shotEnd"](UTF8ToString(name)); });
EM_JS(void, web_download, (const char* path, const char* name, const char* type),
      { Module["orchard"]["download"](UTF8ToString(path), UTF8ToString(name), UTF8ToString(type)); });
// clang-format on

namespace web {
namespace {

std::string file_name(const std::string& program, const char* extension) {
    return core::capture_name(program, platform::local_time(std::time(nullptr)), extension);
}

#if ORCHARD_WEB_GIF
constexpr const char* RECORDING_FILE = "/recording.gif";
std::unique_ptr<capture::Recording> recording;

// An empty why ends the recording without a notice.
void stop_recording(std::string why) {
    if (!why.empty()) core::tell("cannot write the recording: " + why);
    recording.reset();
    core::session().set_recording(false);
}
#endif

} // namespace

// The page writes the PNG row by row: the module's memory has no room for the whole picture.
void screenshot(const std::string& program) {
    const capture::Frame shown = capture::frame_of(pc::the_pc());
    constexpr int WIDTH = capture::SCREENSHOT_WIDTH, HEIGHT = capture::SCREENSHOT_HEIGHT;
    // Four bytes a pixel, overwritten on each pass, so the page must use the bytes within
    // web_shot_row.
    static std::array<std::uint8_t, WIDTH * 4> row;
    web_shot_begin(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        capture::screen_image_row(shown, WIDTH, HEIGHT, y, row.data(), true);
        web_shot_row(y, row.data());
    }
    web_shot_end(file_name(program, ".png").c_str());
}

void toggle_recording(const std::string& program) {
#if ORCHARD_WEB_GIF
    // The recording's clock is the PC's: a pause takes no time in it.
    const auto now_us = std::int64_t(core::pc_now_us());
    if (!recording) {
        recording = std::make_unique<capture::Recording>(RECORDING_FILE);
        // The first frame goes in before the session is told, so a recording that fails at once is
        // never marked as going on.
        if (!recording->show(capture::frame_of(pc::the_pc()), now_us)) {
            stop_recording(recording->why());
            return;
        }
        core::session().set_recording(true);
        return;
    }
    // finish must come before stop_recording, which destroys the object; why() too is read while
    // it still exists.
    const bool written = recording->finish(now_us);
    stop_recording(written ? "" : recording->why());
    if (written) web_download(RECORDING_FILE, file_name(program, ".gif").c_str(), "image/gif");
#else
    (void)program;
#endif
}

bool record(const pc::Hardware& pc, std::uint64_t pc_now_us) {
#if ORCHARD_WEB_GIF
    // Having no recording counts as success. A failure returns false once, as the object is then
    // gone and later screens pass.
    if (!recording || recording->show(capture::frame_of(pc), std::int64_t(pc_now_us))) return true;
    stop_recording(recording->why() + "; recording stopped");
    return false;
#else
    (void)pc, (void)pc_now_us;
    return true;
#endif
}

} // namespace web
