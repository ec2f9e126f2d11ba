// The web host: the PC in a page. The page script (page.js) lays out the canvas, gathers the
// browser's events and owns the sound; here are the PC's side of them and the program's waits,
// which sleep without running anything (Asyncify): a key wait until a key or a touch arrives, a
// poll of a clock that has not moved until its next step. While the page is hidden the PC
// stands still, its clocks too.
#include "flow/keys.hpp"
#include "flow/start.hpp"
#include "hosts/core/host_keys.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/web/key_names.hpp"
#include "pc/host.hpp"
#include "pc/keyboard_table.hpp"
#include "pc/pc.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <emscripten.h>
#include <memory>

#if ORCHARD_GIF_RECORDER
#include "capture/capture.hpp"
#endif

// clang-format off
// The page's side, in page.js: each returns at once, or sleeps until the page wakes it.
EM_JS(double, web_time_of_day_ms, (), { return Module.orchard.timeOfDay(); });
EM_JS(void, web_show, (const std::uint8_t* rgba, const int* boxes, int count),
      { Module.orchard.show(rgba, boxes, count); });
EM_JS(void, web_tone, (int sounding, double hertz), { Module.orchard.tone(sounding, hertz); });
EM_ASYNC_JS(void, web_sleep, (double ms), { await Module.orchard.sleep(ms); });
EM_ASYNC_JS(void, web_wait_for_event, (), { await Module.orchard.waitForEvent(); });
EM_ASYNC_JS(void, web_ended, (int code), { await Module.orchard.ended(code); });
// clang-format on

namespace web {
namespace {

// A part of the screen that changed: x, y, width, height.
using Box = std::array<int, 4>;
inline constexpr int MOST_BOXES = 16;

struct Page {
    const KEYTABLE* keys = &EITHERCASEKEYS;
    std::array<std::uint8_t, pc::SCREEN_BYTES * 4> rgba{}; // the screen as the canvas takes it
    std::array<BYTE, pc::SCREEN_BYTES> shown{};            // and as the PC drew it
    pc::ColourTable shown_colours{};
    bool have_shown = false;
    std::array<Box, MOST_BOXES> boxes{};
#if ORCHARD_GIF_RECORDER
    // Shift+F12: each screen shown goes in with how long it stayed, at the pace of the PC.
    std::unique_ptr<capture::GifRecorder> recording;
    capture::Frame pending{};
    double pending_since_ms = 0;
#endif
    WORD column = pc::SCREEN_WIDTH / 2, row = pc::SCREEN_HEIGHT / 2;
    bool paused = false;
    pc::AltCode alt_code;
};
Page page;

#if ORCHARD_GIF_RECORDER
constexpr const char* RECORDING_FILE = "/recording.gif";

void record_pending(double now_ms) {
    if (!page.recording) return;
    page.recording->add(page.pending, std::max(2, int((now_ms - page.pending_since_ms) / 10)));
}

void record(const pc::Hardware& pc) {
    if (!page.recording) return;
    const double now = web_time_of_day_ms();
    record_pending(now);
    page.pending = capture::frame_of(pc);
    page.pending_since_ms = now;
}
#endif

// The runs of changed rows, each as wide as the changes in it: only they are drawn again. A
// new colour table changes every pixel.
int changed_boxes(const pc::Hardware& pc) {
    const bool whole = !page.have_shown || pc.colours != page.shown_colours;
    int count = 0;
    for (int y = 0; y < pc::SCREEN_HEIGHT;) {
        const auto columns = [&](int row, int& first, int& end) {
            const BYTE* now = &pc.video[std::size_t(row * pc::SCREEN_WIDTH)];
            const BYTE* before = &page.shown[std::size_t(row * pc::SCREEN_WIDTH)];
            first = 0, end = pc::SCREEN_WIDTH;
            if (whole) return true;
            while (first < end && now[first] == before[first]) ++first;
            while (end > first && now[end - 1] == before[end - 1]) --end;
            return first < end;
        };
        int left = 0, right = 0;
        if (!columns(y, left, right)) {
            ++y;
            continue;
        }
        int end = y + 1;
        for (int l = 0, r = 0; end < pc::SCREEN_HEIGHT && columns(end, l, r); ++end)
            left = std::min(left, l), right = std::max(right, r);
        if (count == MOST_BOXES) count = MOST_BOXES - 1; // the last takes in the rest
        Box& box = page.boxes[std::size_t(count)];
        box = count == MOST_BOXES - 1 && box[2] > 0
                  ? Box{std::min(box[0], left), box[1],
                        std::max(box[0] + box[2], right) - std::min(box[0], left), end - box[1]}
                  : Box{left, y, right - left, end - y};
        ++count;
        y = end;
    }
    page.shown = pc.video;
    page.shown_colours = pc.colours;
    page.have_shown = true;
    return count;
}

void present_if_changed() {
    pc::Hardware& pc = pc::the_pc();
    if (!pc.screen_changed) return;
    pc.screen_changed = false;
    page.boxes.fill({0, 0, 0, 0});
    const int count = changed_boxes(pc);
    if (count == 0) return;
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const pc::Colour& c = pc.colours[i];
        const auto eight = [](BYTE six) { return std::uint32_t((six << 2) | (six >> 4)); };
        colours[i] = eight(c.red) | eight(c.green) << 8 | eight(c.blue) << 16 | 0xFF000000u;
    }
    // Only the changed boxes need new colours: a new colour table makes one box of everything.
    for (int b = 0; b < count; ++b) {
        const auto [x, y, width, height] = page.boxes[std::size_t(b)];
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column) {
                const auto i = std::size_t(row * pc::SCREEN_WIDTH + column);
                std::memcpy(&page.rgba[i * 4], &colours[pc.video[i]], 4);
            }
    }
    web_show(page.rgba.data(), page.boxes[0].data(), count);
#if ORCHARD_GIF_RECORDER
    record(pc);
#endif
}

pc::KeyState key_state(int modifiers) {
    return {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0,
            (modifiers & 16) != 0};
}

} // namespace
} // namespace web

// What the page calls; it may call while the program sleeps, and nothing here sleeps.
extern "C" {

// Where the page puts a key's two names (KeyboardEvent.key and .code, each NUL-terminated)
// before it calls web_key_pressed or web_key_released.
EMSCRIPTEN_KEEPALIVE char* web_key_names() {
    static char names[2][64];
    return names[0];
}

// A key pressed: the host key it is (a core::HostKey, for the page to act on within the key's own
// event, as full screen asks), or -1 when it was typed, or 0 when the PC has no such key.
EMSCRIPTEN_KEEPALIVE int web_key_pressed(int modifiers) {
    const char* names = web_key_names();
    const std::optional<pc::KeyName> name = web::key_name(names, names + 64);
    if (!name) return 0;
    const pc::KeyState state = web::key_state(modifiers);
    if (const core::HostKey host = core::host_key(*name, state); host != core::HostKey::NONE)
        return int(host);
    if (web::page.paused) return -1; // keys typed while paused go nowhere
    if (web::page.alt_code.pressed(*name, state)) return -1;
    if (const std::optional<pc::Key> typed = pc::bios_key(*name, state)) pc::type_key(*typed);
    return -1;
}

EMSCRIPTEN_KEEPALIVE void web_key_released() {
    const char* names = web_key_names();
    const std::optional<pc::KeyName> name = web::key_name(names, names + 64);
    const std::optional<pc::Key> typed = name ? web::page.alt_code.released(*name) : std::nullopt;
    if (typed && !web::page.paused) pc::type_key(*typed);
}

// The pointer at (x, y) over the picture, which is width x height, all in the page's pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int x, int y, double width, double height) {
    const core::Letterbox box{0, 0, width, height};
    web::page.column = core::pointer_column(x, box);
    web::page.row = core::pointer_row(y, box);
}

// Shift+F12: starts a recording (1), or ends it (0: the page then takes /recording.gif), or
// -1 when this build has no recorder.
EMSCRIPTEN_KEEPALIVE int web_recording() {
#if ORCHARD_GIF_RECORDER
    web::Page& page = web::page;
    if (!page.recording) {
        page.recording = std::make_unique<capture::GifRecorder>(web::RECORDING_FILE, 640, 480);
        if (!page.recording->ok()) {
            page.recording.reset();
            return -1;
        }
        page.pending = capture::frame_of(pc::the_pc());
        page.pending_since_ms = web_time_of_day_ms();
        return 1;
    }
    web::record_pending(web_time_of_day_ms());
    const bool written = page.recording->close();
    page.recording.reset();
    return written ? 0 : -1;
#else
    return -1;
#endif
}

EMSCRIPTEN_KEEPALIVE void web_paused(int paused) {
    web::page.paused = paused != 0;
}

// The page's program: "lower" for the lowercase key table.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "lower") == 0) web::page.keys = &LOWERCASEKEYS;
    pc::power_on();
    START(*web::page.keys);
}

} // extern "C"

namespace host {

// The local time of day less the time spent paused, which the page keeps.
std::uint64_t time_of_day_us() {
    return std::uint64_t(web_time_of_day_ms() * 1000.0) % DAY_US;
}

// The page's own clock stands still while it is paused, so a sleep is counted on it.
void idle(std::uint64_t us) {
    web::present_if_changed();
    web_sleep(double(us) / 1000.0);
}

void wait_for_key() {
    web::present_if_changed();
    web_wait_for_event();
}

WORD pointer_column() {
    return web::page.column;
}

WORD pointer_row() {
    return web::page.row;
}

void speaker_changed(const Tone& tone) {
    web_tone(tone.sounding, tone.hertz());
}

void open_failed(const char*) {} // the screen says "Error", as it always did

// The page shows the blanked screen with a way to play again, which starts a new program.
void terminate(BYTE exit_code) {
    web::present_if_changed();
    web_tone(0, 0);
    for (;;) web_ended(exit_code);
}

} // namespace host
