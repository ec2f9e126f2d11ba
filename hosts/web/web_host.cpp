// The web host: the PC in a page. The page (page.js) gathers the browser's events and does
// what only the page can (the canvas, Web Audio, full screen, downloads); the rules are the
// host core's, as on the desktop: the pause and the PC's clock, the keys, the title, the
// pointer, the picture's place. The program's waits sleep without running anything (Asyncify):
// a key wait until a key or the end of a pause, a poll of a clock that has not moved until its
// next step. While the game is paused the PC stands still, its clocks too.
#include "hosts/web/web_host.hpp"

#include "capture/capture.hpp"
#include "hosts/core/captures.hpp"
#include "hosts/core/changed_boxes.hpp"
#include "hosts/core/command_keys.hpp"
#include "hosts/core/gamepad.hpp"
#include "hosts/core/host_keys.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/core/overlay.hpp"
#include "hosts/core/session.hpp"
#include "hosts/core/settings_table.hpp"
#include "hosts/core/sound.hpp"
#include "hosts/web/key_names.hpp"
#include "pc/host.hpp"
#include "pc/keyboard_table.hpp"
#include "pc/pc.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <emscripten.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

// clang-format off
// The page's side, in page.js: each returns at once, or sleeps until the page wakes it.
EM_JS(void, web_show, (const std::uint8_t* rgba, const int* boxes, int count),
      { Module.orchard.show(rgba, boxes, count); });
EM_JS(void, web_tone, (double gain, double hertz, double fade_s, double quiet_ms),
      { Module.orchard.tone(gain, hertz, fade_s, quiet_ms); });
EM_JS(void, web_state, (const char* title, int paused, int muted),
      { Module.orchard.state(UTF8ToString(title), paused !== 0, muted !== 0); });
EM_JS(void, web_fullscreen, (), { Module.orchard.fullscreen(); });
EM_JS(void, web_shot_begin, (int width, int height), { Module.orchard.shotBegin(width, height); });
EM_JS(void, web_shot_row, (int y, const std::uint8_t* rgba), { Module.orchard.shotRow(y, rgba); });
EM_JS(void, web_shot_end, (const char* name), { Module.orchard.shotEnd(UTF8ToString(name)); });
EM_JS(void, web_setting_changed, (const char* name, const char* text),
      { Module.orchard.settingChanged(UTF8ToString(name), UTF8ToString(text)); });
EM_JS(void, web_download, (const char* path, const char* name, const char* type),
      { Module.orchard.download(UTF8ToString(path), UTF8ToString(name), UTF8ToString(type)); });
EM_JS(void, web_wake, (), { Module.orchard.wake(); });
EM_ASYNC_JS(void, web_sleep, (double ms), { await Module.orchard.sleep(ms); });
EM_ASYNC_JS(void, web_wait_for_event, (), { await Module.orchard.waitForEvent(); });
EM_ASYNC_JS(void, web_ended, (int code), { await Module.orchard.ended(code); });
// clang-format on

namespace web {
namespace {

struct Page {
    std::string name = "orchard";
    std::string letters;
    core::Session session{"Orchard", true};
    core::ShownScreen shown;
    core::Settings settings;           // those the page has: volume, mute, pause when inactive
    std::map<int, core::Gamepad> pads; // by the browser's index for each
    host::Tone tone;
    std::array<std::uint8_t, pc::SCREEN_BYTES * 4> rgba{}; // the screen as the canvas takes it
#if ORCHARD_GIF_RECORDER
    // Shift+F12: each screen shown goes in with how long it stayed, on the PC's clock.
    std::unique_ptr<capture::GifRecorder> recording;
    std::unique_ptr<capture::GifPacer> pacer;
#endif
};
Page page;

// The page's steady clock (performance.now), in microseconds.
std::uint64_t now_us() {
    return std::uint64_t(emscripten_get_now() * 1000.0);
}

// The speaker as the page plays it: silent while muted or paused.
void sound() {
    const core::Session& session = page.session;
    const bool on = page.tone.sounding && !session.muted() && !session.paused();
    web_tone(on ? double(core::TONE_VOLUME) * page.settings.volume / 100.0 : 0.0, page.tone.hertz(),
             core::TONE_FADE_SECONDS, double(core::SOUND_STOPS_AFTER_SILENCE_US) / 1000.0);
}

void show_state() {
    const core::Session& session = page.session;
    web_state(session.title().c_str(), session.paused(), session.muted());
}

// The game stopped or goes on: the sound, the picture and the title follow, and a wait ends
// to see whether it may go on.
void pause_changed() {
    sound();
    show_state();
    web_wake();
}

// The page keeps a setting changed here (the sound switched by its key or button).
void setting_changed(const char* name) {
    if (const core::SettingRow* row = core::find_setting(name))
        web_setting_changed(row->name, row->text(page.settings).c_str());
}

void mute_changed() {
    page.settings.mute = page.session.muted();
    setting_changed("mute");
    sound();
    show_state();
}

// The settings as they are now: the sound, its switch and the pause of an unfocused page.
void apply_settings() {
    core::Session& session = page.session;
    session.set_muted(page.settings.mute);
    if (session.set_pause_when_inactive(page.settings.pause_when_inactive, now_us()))
        pause_changed();
    sound();
    show_state();
}

// A JSON string's body for text.
std::string json_text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The settings the page has, from the table: [{"name", "switch", "values", "default",
// "help"}...], in the table's order.
std::string rows_json() {
    std::string json = "[";
    for (const core::SettingRow& row : core::setting_rows()) {
        if (!row.on_the_web) continue;
        if (json.size() > 1) json += ",";
        json += std::string("{\"name\":\"") + json_text(row.name) +
                "\",\"switch\":" + (row.kind == core::SettingKind::SWITCH ? "true" : "false") +
                ",\"values\":\"" + json_text(row.value_name) + "\",\"default\":\"" +
                json_text(core::default_words(row)) + "\",\"help\":\"" + json_text(row.help) +
                "\"}";
    }
    return json + "]";
}

// The screen's width and height in pixels, how long a notice stays (ms), the paused picture's
// brightness, and the keys of the buttons' actions as a player is told them.
std::string page_facts_json() {
    const auto keys_of = [](core::HostKey key) {
        return "\"" + json_text(core::host_keys_of(key)) + "\"";
    };
    const core::Brightness dim = core::PAUSED_BRIGHTNESS;
    return "{\"width\":" + std::to_string(pc::SCREEN_WIDTH) +
           ",\"height\":" + std::to_string(pc::SCREEN_HEIGHT) +
           ",\"noticeMs\":" + std::to_string(core::NOTICE_US / 1000) +
           ",\"pausedBrightness\":" + std::to_string(double(dim.over) / dim.under) +
           ",\"keys\":{\"pause\":" + keys_of(core::HostKey::PAUSE) +
           ",\"mute\":" + keys_of(core::HostKey::MUTE) +
           ",\"fullscreen\":" + keys_of(core::HostKey::FULLSCREEN) + "}}";
}

void on_pause_event(core::PauseEvent event) {
    if (page.session.on_pause_event(event, now_us())) pause_changed();
}

#if ORCHARD_GIF_RECORDER
constexpr const char* RECORDING_FILE = "/recording.gif";

// The recording's clock is the PC's: a pause takes no time in it.
std::int64_t recording_now_us() {
    return std::int64_t(page.session.pc_now_us(now_us()));
}

void stop_recording() {
    page.pacer.reset();
    page.recording.reset();
    page.session.set_recording(false);
    show_state();
}

void record(const pc::Hardware& pc) {
    if (page.recording && !page.pacer->show(capture::frame_of(pc), recording_now_us()))
        stop_recording(); // nothing more can be written
}
#endif

std::tm local_now() {
    return platform::local_time(std::time(nullptr));
}

void toggle_recording() {
#if ORCHARD_GIF_RECORDER
    if (!page.recording) {
        const capture::Frame shown = capture::frame_of(pc::the_pc());
        page.recording = std::make_unique<capture::GifRecorder>(
            RECORDING_FILE, core::RECORDING_WIDTH, core::RECORDING_HEIGHT);
        page.pacer = std::make_unique<capture::GifPacer>(*page.recording);
        if (!page.recording->start(shown.colours) || !page.pacer->show(shown, recording_now_us())) {
            page.recording->close();
            stop_recording();
            return;
        }
        page.session.set_recording(true);
        show_state();
        return;
    }
    const bool written = page.pacer->finish(recording_now_us()) && page.recording->close();
    stop_recording();
    if (written)
        web_download(RECORDING_FILE, core::capture_name(page.name, local_now(), ".gif").c_str(),
                     "image/gif");
#endif
}

void present_if_changed() {
    pc::Hardware& pc = pc::the_pc();
    const std::optional<core::Boxes> boxes = page.shown.take(pc);
    if (!boxes) return;
#if ORCHARD_GIF_RECORDER
    record(pc);
#endif
    if (boxes->count == 0) return;
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const pc::Colour& c = pc.colours[i];
        const auto eight = [](BYTE six) { return std::uint32_t((six << 2) | (six >> 4)); };
        colours[i] = eight(c.red) | eight(c.green) << 8 | eight(c.blue) << 16 | 0xFF000000u;
    }
    std::array<int, core::MOST_BOXES * 4> parts{};
    int n = 0;
    for (const core::Box& box : *boxes) {
        for (int row = box.y; row < box.y + box.height; ++row)
            for (int column = box.x; column < box.x + box.width; ++column) {
                const auto i = std::size_t(row * pc::SCREEN_WIDTH + column);
                std::memcpy(&page.rgba[i * 4], &colours[pc.video[i]], 4);
            }
        parts[std::size_t(n++)] = box.x, parts[std::size_t(n++)] = box.y;
        parts[std::size_t(n++)] = box.width, parts[std::size_t(n++)] = box.height;
    }
    web_show(page.rgba.data(), parts.data(), boxes->count);
}

// F12: the screen at the capture's size, each screen pixel a block of whole pixels (the
// nearest screen pixel to each), in the screen's own colours; the page writes the PNG.
void screenshot() {
    const pc::Hardware& pc = pc::the_pc();
    constexpr int WIDTH = core::SCREENSHOT_WIDTH, HEIGHT = core::SCREENSHOT_HEIGHT;
    static std::array<std::uint8_t, WIDTH * 4> row;
    web_shot_begin(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        const std::size_t screen_row = std::size_t(y * pc::SCREEN_HEIGHT / HEIGHT);
        for (int x = 0; x < WIDTH; ++x) {
            const std::size_t screen_column = std::size_t(x * pc::SCREEN_WIDTH / WIDTH);
            const BYTE index = pc.video[screen_row * pc::SCREEN_WIDTH + screen_column];
            const pc::Colour& c = pc.colours[index];
            std::uint8_t* pixel = &row[std::size_t(x) * 4];
            pixel[0] = capture::eight_bits(c.red), pixel[1] = capture::eight_bits(c.green);
            pixel[2] = capture::eight_bits(c.blue), pixel[3] = 0xFF;
        }
        web_shot_row(y, row.data());
    }
    web_shot_end(core::capture_name(page.name, local_now(), ".png").c_str());
}

// What a key or a pad's button did, followed by the page.
void act(core::KeyAction action) {
    switch (action) {
    case core::KeyAction::FULLSCREEN:
        web_fullscreen(); // within the key's own event, as full screen asks
        break;
    case core::KeyAction::PAUSE_CHANGED:
        pause_changed();
        break;
    case core::KeyAction::MUTE_CHANGED:
        mute_changed();
        break;
    case core::KeyAction::SCREENSHOT:
        screenshot();
        break;
    case core::KeyAction::RECORDING:
        toggle_recording();
        break;
    case core::KeyAction::TYPED:
        web_wake();
        break;
    case core::KeyAction::NOT_OURS:
    case core::KeyAction::TAKEN:
    case core::KeyAction::GRAB_CHANGED: // the page holds no pointer
        break;
    }
}

// The buttons of the browser's "standard" gamepad layout, by their numbers there.
struct StandardButton {
    int number;
    core::PadButton button;
};
constexpr StandardButton STANDARD_BUTTONS[] = {
    {0, core::PadButton::A},           {1, core::PadButton::B},
    {2, core::PadButton::X},           {3, core::PadButton::Y},
    {8, core::PadButton::BACK},        {9, core::PadButton::START},
    {16, core::PadButton::GUIDE},      {14, core::PadButton::DPAD_LEFT},
    {15, core::PadButton::DPAD_RIGHT},
};
constexpr int STANDARD_LEFT_STICK_ACROSS = 0; // axes[0]

char* key_names() {
    static char names[2][64];
    return names[0];
}

std::optional<pc::KeyName> named_key() {
    const char* names = key_names();
    return key_name(names, names + 64);
}

} // namespace

void start(std::string name, std::string letters) {
    page.name = std::move(name);
    page.letters = std::move(letters);
    pc::power_on();
    show_state();
}

void finish() {
    host::terminate(0);
}

} // namespace web

// What the page calls; it may call while the program sleeps, and nothing here sleeps.
extern "C" {

// Where the page puts a key's two names (KeyboardEvent.key and .code, each NUL-terminated)
// before it calls web_key_pressed or web_key_released.
EMSCRIPTEN_KEEPALIVE char* web_key_names() {
    return web::key_names();
}

// A key pressed, with the keys held and the locks on as the browser says: 1 when the page keeps
// it from the browser, 0 when the browser may have it.
EMSCRIPTEN_KEEPALIVE int web_key_pressed(int shift, int ctrl, int alt, int caps_lock, int num_lock,
                                         int repeat) {
    const std::optional<pc::KeyName> name = web::named_key();
    if (!name) return 0;
    const pc::KeyState state{shift != 0, ctrl != 0, alt != 0, caps_lock != 0, num_lock != 0};
    web::Page& page = web::page;
    web::act(page.session.key_pressed(*name, state, repeat != 0, web::now_us()));
    return core::keeps_key(*name, state, page.letters) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_key_released() {
    if (const std::optional<pc::KeyName> name = web::named_key())
        if (web::page.session.key_released(*name)) web_wake();
}

// The pause button: as the Pause key.
EMSCRIPTEN_KEEPALIVE void web_pause() {
    if (web::page.session.on_pause_event(core::PauseEvent::PAUSE_KEY, web::now_us()))
        web::pause_changed();
}

// The sound button: as Ctrl+F12.
EMSCRIPTEN_KEEPALIVE void web_mute() {
    web::page.session.set_muted(!web::page.session.muted());
    web::mute_changed();
}

EMSCRIPTEN_KEEPALIVE void web_hidden() {
    web::on_pause_event(core::PauseEvent::HIDDEN);
}

EMSCRIPTEN_KEEPALIVE void web_shown() {
    web::on_pause_event(core::PauseEvent::SHOWN);
}

EMSCRIPTEN_KEEPALIVE void web_focus(int focused) {
    web::on_pause_event(focused ? core::PauseEvent::FOCUS_GAINED : core::PauseEvent::FOCUS_LOST);
}

// The settings the page has, as JSON (rows_json), for its panel and its storage.
EMSCRIPTEN_KEEPALIVE const char* web_settings_rows() {
    static const std::string rows = web::rows_json();
    return rows.c_str();
}

// Where the page puts a setting's name and its value, as the settings file spells it (each
// NUL-terminated, in 64 bytes), before it calls web_setting.
EMSCRIPTEN_KEEPALIVE char* web_setting_texts() {
    static char texts[2][64];
    return texts[0];
}

// The setting named there takes that value: 1 when it did, 0 (nothing changed) for a name or
// a value it is not.
EMSCRIPTEN_KEEPALIVE int web_setting() {
    const char* name = web_setting_texts();
    const core::SettingRow* row = core::find_setting(name);
    if (!row || !row->on_the_web || !row->read(name + 64, web::page.settings)) return 0;
    web::apply_settings();
    return 1;
}

// What the page must know of the screen, the notices, the pause's look and the window's keys,
// as JSON (page_facts_json).
EMSCRIPTEN_KEEPALIVE const char* web_page_facts() {
    static const std::string facts = web::page_facts_json();
    return facts.c_str();
}

// The picture's place (x, y, width, height) in the screen element of that size.
EMSCRIPTEN_KEEPALIVE const double* web_letterbox(double width, double height) {
    static std::array<double, 4> place{};
    const core::Letterbox box = core::sharp_letterbox(width, height);
    place = {box.x, box.y, box.width, box.height};
    return place.data();
}

// A game controller as the page reads it each frame: its index, its buttons of the "standard"
// layout as they are (bit n for buttons[n] pressed) and its axes (count of them at axes).
EMSCRIPTEN_KEEPALIVE void web_gamepad(int index, int pressed, const double* axes, int count) {
    web::Page& page = web::page;
    core::Gamepad& pad = page.pads[index];
    const std::uint64_t now = web::now_us();
    for (const web::StandardButton& standard : web::STANDARD_BUTTONS)
        web::act(pad.button(standard.button, ((pressed >> standard.number) & 1) != 0, page.session,
                            now));
    const int across = web::STANDARD_LEFT_STICK_ACROSS;
    pad.stick(across < count ? axes[across] : 0.0, page.session, now);
}

// That controller is gone: what it held is let go.
EMSCRIPTEN_KEEPALIVE void web_gamepad_gone(int index) {
    web::Page& page = web::page;
    if (const auto found = page.pads.find(index); found != page.pads.end()) {
        found->second.gone(page.session, web::now_us());
        page.pads.erase(found);
    }
}

// Where the page puts a controller's axes before it calls web_gamepad.
EMSCRIPTEN_KEEPALIVE double* web_gamepad_axes() {
    static std::array<double, 16> axes{};
    return axes.data();
}

// The pointer at (x, y) from the screen element's top left corner, which is width x height;
// anywhere on the page, beyond the picture too.
EMSCRIPTEN_KEEPALIVE void web_pointer(double x, double y, double width, double height) {
    web::page.session.pointer_at(x, y, core::sharp_letterbox(width, height));
}

} // extern "C"

namespace host {

// The local time of day less the time spent paused.
std::uint64_t time_of_day_us() {
    return web::page.session.pc_time_of_day_us(platform::local_time_of_day_us(), web::now_us());
}

// The PC's clock stands still while the game is paused, so a sleep is counted on it; a
// paused game waits for the page to say it goes on.
void idle(std::uint64_t us) {
    web::present_if_changed();
    const core::Session& session = web::page.session;
    const std::uint64_t until = session.pc_now_us(web::now_us()) + us;
    for (;;) {
        const std::optional<std::uint64_t> wait = session.wait_us(until, web::now_us());
        if (wait == 0) return;
        if (wait)
            web_sleep(double(*wait) / 1000.0);
        else
            web_wait_for_event();
    }
}

void wait_for_key() {
    web::present_if_changed();
    do web_wait_for_event();
    while (web::page.session.paused());
}

WORD pointer_column() {
    web::Page& page = web::page;
    for (auto& [index, pad] : page.pads) pad.steer(page.session, web::now_us());
    return page.session.pointer_column();
}

WORD pointer_row() {
    return web::page.session.pointer_row();
}

void speaker_changed(const Tone& tone) {
    web::page.tone = tone;
    web::sound();
}

void open_failed(const char*) {} // the screen says "Error", as it always did

// The page shows the blanked screen with a way to play again, which starts a new program.
void terminate(BYTE exit_code) {
    web::present_if_changed();
    web::page.tone = {};
    web::sound();
    for (;;) web_ended(exit_code);
}

} // namespace host
