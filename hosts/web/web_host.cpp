// The web host: the PC in a page. The page (page.js) gathers the browser's events and does
// what only the page can (the canvas, Web Audio, full screen, downloads); the rules are the
// window loop's, as on the desktop: the PC's clock and its pause, the keys, the title, the
// pointer, the picture's place, the games recorded and played back. The waits sleep without
// running anything (Asyncify): until a moment, or until the page wakes them.
#include "hosts/web/web_host.hpp"

#include "capture/capture.hpp"
#include "hosts/core/command_keys.hpp"
#include "hosts/core/gamepad.hpp"
#include "hosts/core/host_keys.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/core/paused_look.hpp"
#include "hosts/core/programs.hpp"
#include "hosts/core/replay_files.hpp"
#include "hosts/core/screen_up.hpp"
#include "hosts/core/session.hpp"
#include "hosts/core/settings_table.hpp"
#include "hosts/core/window.hpp"
#include "hosts/core/window_loop.hpp"
#include "hosts/web/captures.hpp"
#include "hosts/web/key_names.hpp"
#include "pc/keyboard_table.hpp"
#include "pc/pc.hpp"
#include "platform/platform.hpp"
#include "screen/changed_boxes.hpp"
#include "speaker/speaker.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <emscripten.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// clang-format off
// The page's side, in page.js: each returns at once, or sleeps until the page wakes it. Its
// names are quoted, as Closure, which renames the runtime script's own, leaves them.
EM_JS(void, web_show, (const std::uint8_t* rgba, const int* boxes, int count),
      { Module["orchard"]["show"](rgba, boxes, count); });
EM_JS(void, web_speaker_switched, (double pc_us, int sounding, double hertz),
      { Module["orchard"]["speakerSwitched"](pc_us, sounding !== 0, hertz); });
EM_JS(void, web_speaker_level, (int on, double volume, double pc_us, double real_us, int speed,
                                int paused, double quiet_ms),
      { Module["orchard"]["speakerLevel"]({ "on": on !== 0, "volume": volume, "pc": pc_us,
                                            "real": real_us, "speed": speed,
                                            "paused": paused !== 0, "quietMs": quiet_ms }); });
EM_JS(void, web_state, (const char* title, int paused, int muted, int replaying),
      { Module["orchard"]["state"](UTF8ToString(title), paused !== 0, muted !== 0, replaying !== 0); });
EM_JS(void, web_replaying, (int count), { Module["orchard"]["replaying"](count); });
EM_JS(void, web_replay_refused, (const char* why),
      { Module["orchard"]["replayRefused"](UTF8ToString(why)); });
EM_JS(void, web_fullscreen, (), { Module["orchard"]["fullscreen"](); });
EM_JS(void, web_setting_changed, (const char* name, const char* text),
      { Module["orchard"]["settingChanged"](UTF8ToString(name), UTF8ToString(text)); });
EM_JS(void, web_wake, (), { Module["orchard"]["wake"](); });
EM_JS(void, web_pointer_wanted, (), { Module["orchard"]["pointerWanted"](); });
EM_JS(void, web_notice, (const char* text), { Module["orchard"]["notice"](UTF8ToString(text)); });
EM_JS(void, web_screen, (const char* picture), { Module["orchard"]["screen"](UTF8ToString(picture)); });
// The page keeps the game and gives the best count before it (-1: none yet).
EM_JS(int, web_game_over, (const std::uint8_t* bytes, int size, int count),
      { return Module["orchard"]["gameOver"](HEAPU8.slice(bytes, bytes + size), count); });
EM_ASYNC_JS(void, web_sleep, (double ms), { await Module["orchard"]["sleep"](ms); });
EM_ASYNC_JS(void, web_wait_for_event, (), { await Module["orchard"]["waitForEvent"](); });
EM_ASYNC_JS(void, web_ended, (int code), { await Module["orchard"]["ended"](code); });
// clang-format on

namespace web {
namespace {

struct Page {
    std::string name = "orchard";
    std::vector<core::ProgramScreen> screens;
    std::string letters;     // every one the screens take
    core::Settings settings; // those the page has: volume, mute, pause when inactive
    std::array<std::uint8_t, pc::SCREEN_BYTES * 4> rgba{}; // the screen as the canvas takes it
};
Page page;

// The page's steady clock (performance.now), in microseconds.
std::uint64_t now_us() {
    return std::uint64_t(emscripten_get_now() * 1000.0);
}

void show_state() {
    const core::Session& session = core::session();
    web_state(session.title().c_str(), session.paused(), session.muted(), session.replaying());
}

// The page keeps a setting changed here (the sound switched by its key or button).
void setting_changed(const char* name) {
    if (const core::SettingRow* row = core::find_setting(name))
        web_setting_changed(row->name, row->text(page.settings).c_str());
}

void mute_changed() {
    page.settings.mute = core::session().muted();
    setting_changed("mute");
}

// The settings as they are now: the sound, its switch and the pause of an unfocused page.
void apply_settings() {
    core::set_muted(page.settings.mute);
    core::set_volume(page.settings.volume);
    core::set_pause_when_inactive(page.settings.pause_when_inactive);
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

// For each level (0 to 255) of a colour part the page is shown, the level a paused picture shows
// it at, as the window does ([...], 256 of them; a level no 6-bit one gives has 0).
std::string paused_levels_json() {
    std::array<BYTE, 256> levels{};
    for (BYTE six = 0; six < 64; ++six)
        levels[capture::eight_bits(six)] = capture::eight_bits(core::paused_level(six));
    std::string json = "[";
    for (const BYTE level : levels) json += (json.size() > 1 ? "," : "") + std::to_string(level);
    return json + "]";
}

// The screen's width and height in pixels, how long a notice stays (ms), the paused picture's
// levels, the keys of the buttons' actions as a player is told them, the largest replay file in
// bytes and the file the page writes a link's game into.
std::string page_facts_json() {
    const auto keys_of = [](core::HostKey key) {
        return "\"" + json_text(core::host_keys_of(key)) + "\"";
    };
    return "{\"width\":" + std::to_string(pc::SCREEN_WIDTH) +
           ",\"height\":" + std::to_string(pc::SCREEN_HEIGHT) +
           ",\"noticeMs\":" + std::to_string(core::NOTICE_US / 1000) +
           ",\"pausedLevels\":" + paused_levels_json() +
           ",\"keys\":{\"pause\":" + keys_of(core::HostKey::PAUSE) +
           ",\"mute\":" + keys_of(core::HostKey::MUTE) +
           ",\"fullscreen\":" + keys_of(core::HostKey::FULLSCREEN) +
           "},\"replayMostBytes\":" + std::to_string(replay::MOST_BYTES) +
           ",\"replayLinkFile\":\"" + json_text(REPLAY_LINK_FILE) + "\"}";
}

// The page shows the buttons of the commands the screen up takes (the core tells it).
std::string screen_picture; // the screen's the page was told of last, "" before any

void follow_screen(const pc::Hardware& pc) {
    const core::ProgramScreen* up = core::screen_up(pc, page.screens);
    if (!up || up->picture == screen_picture) return;
    screen_picture = up->picture;
    web_screen(screen_picture.c_str());
}

void show(const pc::Hardware& pc, const screen::Boxes& changed, std::uint64_t pc_now_us) {
    if (!record(pc, pc_now_us)) show_state();
    if (changed.count == 0) return;
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const pc::Colour& c = pc.colours[i];
        colours[i] = std::uint32_t(capture::eight_bits(c.red)) |
                     std::uint32_t(capture::eight_bits(c.green)) << 8 |
                     std::uint32_t(capture::eight_bits(c.blue)) << 16 | 0xFF000000u;
    }
    std::array<int, screen::MOST_BOXES * 4> parts{};
    int n = 0;
    for (const screen::Box& box : changed) {
        for (int row = box.y; row < box.y + box.height; ++row)
            for (int column = box.x; column < box.x + box.width; ++column) {
                const auto i = std::size_t(row * pc::SCREEN_WIDTH + column);
                std::memcpy(&page.rgba[i * 4], &colours[pc.video[i]], 4);
            }
        parts[std::size_t(n++)] = box.x, parts[std::size_t(n++)] = box.y;
        parts[std::size_t(n++)] = box.width, parts[std::size_t(n++)] = box.height;
    }
    web_show(page.rgba.data(), parts.data(), changed.count);
    follow_screen(pc);
}

// What a key or a pad's button did that is the page's to do (the loop did its part).
void act(core::KeyAction action) {
    switch (action) {
    case core::KeyAction::FULLSCREEN:
        web_fullscreen(); // within the key's own event, as full screen asks
        break;
    case core::KeyAction::PAUSE_CHANGED:
        break;
    case core::KeyAction::MUTE_CHANGED:
        mute_changed();
        break;
    case core::KeyAction::SCREENSHOT:
        screenshot(page.name);
        break;
    case core::KeyAction::RECORDING:
        toggle_recording(page.name);
        show_state();
        break;
    case core::KeyAction::TYPED:
        web_wake();
        break;
    case core::KeyAction::NOT_OURS:
    case core::KeyAction::TAKEN:
    case core::KeyAction::GRAB_CHANGED: // the page holds no pointer
    case core::KeyAction::VIDEO:        // the page makes no videos yet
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

void start(std::string name, std::vector<core::ProgramScreen> screens, Replay replay) {
    page.name = std::move(name);
    page.letters = core::every_letter(screens);
    page.screens = std::move(screens);
    const int replay_count = replay.game ? int(replay.game->final_count) : -1;
    // The page's settings, given already.
    core::start_window_loop(
        core::window_start(core::program_named(page.name), page.settings, std::move(replay.game)));
    show_state();
    if (replay_count >= 0) web_replaying(replay_count);
    if (!replay.refused.empty()) web_replay_refused(replay.refused.c_str());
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

// A key pressed at the event's time (performance.now's clock, ms), with the keys held and the
// locks on as the browser says: 1 when the page keeps it from the browser, 0 when the browser
// may have it.
EMSCRIPTEN_KEEPALIVE int web_key_pressed(int shift, int ctrl, int alt, int caps_lock, int num_lock,
                                         int repeat, double at_ms) {
    const std::optional<pc::KeyName> name = web::named_key();
    if (!name) return 0;
    const pc::KeyState state{shift != 0, ctrl != 0, alt != 0, caps_lock != 0, num_lock != 0};
    web::act(core::key_pressed(*name, state, repeat != 0, std::uint64_t(at_ms * 1000.0)));
    return core::keeps_key(*name, state, web::page.letters) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_key_released() {
    if (const std::optional<pc::KeyName> name = web::named_key())
        if (core::key_released(*name)) web_wake();
}

// The pause button: as the Pause key.
EMSCRIPTEN_KEEPALIVE void web_pause() {
    core::pause_event(core::PauseEvent::PAUSE_KEY);
}

// The sound button: as Ctrl+F12.
EMSCRIPTEN_KEEPALIVE void web_mute() {
    core::set_muted(!core::session().muted());
    web::mute_changed();
}

EMSCRIPTEN_KEEPALIVE void web_hidden() {
    core::pause_event(core::PauseEvent::HIDDEN);
}

EMSCRIPTEN_KEEPALIVE void web_shown() {
    core::pause_event(core::PauseEvent::SHOWN);
}

EMSCRIPTEN_KEEPALIVE void web_focus(int focused) {
    core::pause_event(focused ? core::PauseEvent::FOCUS_GAINED : core::PauseEvent::FOCUS_LOST);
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
    for (const web::StandardButton& standard : web::STANDARD_BUTTONS)
        web::act(core::pad_button(index, standard.button, ((pressed >> standard.number) & 1) != 0));
    const int across = web::STANDARD_LEFT_STICK_ACROSS;
    core::pad_stick(index, across < count ? axes[across] : 0.0);
}

// That controller is gone: what it held is let go.
EMSCRIPTEN_KEEPALIVE void web_gamepad_gone(int index) {
    core::pad_gone(index);
}

// Where the page puts a controller's axes before it calls web_gamepad.
EMSCRIPTEN_KEEPALIVE double* web_gamepad_axes() {
    static std::array<double, 16> axes{};
    return axes.data();
}

// The pointer at (x, y) from the screen element's top left corner, which is width x height;
// anywhere on the page, beyond the picture too.
EMSCRIPTEN_KEEPALIVE void web_pointer(double x, double y, double width, double height) {
    core::session().pointer_at(x, y, core::sharp_letterbox(width, height));
}

} // extern "C"

namespace window {

std::uint64_t now_us() {
    return web::now_us();
}

// A paused game, or one waiting for a key, sleeps until the page wakes it.
void wait(std::optional<std::uint64_t> until_us) {
    if (!until_us) {
        web_wait_for_event();
        return;
    }
    const std::uint64_t now = now_us();
    if (*until_us > now) web_sleep(double(*until_us - now) / 1000.0);
}

void show(const pc::Hardware& pc, const screen::Boxes& changed, std::uint64_t pc_now_us) {
    web::show(pc, changed, pc_now_us);
}

// The page's audio worklet plays the speaker's room's samples (speaker.js).
void speaker(const speaker::Switch& change) {
    web_speaker_switched(double(change.pc_us), change.sounding ? 1 : 0, change.hertz);
}

void sound(const speaker::Level& level) {
    web_speaker_level(level.on ? 1 : 0, double(level.volume), double(level.pace.pc_us),
                      double(level.pace.real_us), level.pace.speed, level.pace.paused ? 1 : 0,
                      double(speaker::STOPS_AFTER_SILENCE_US) / 1000.0);
}

// The title and the buttons follow, and a wait ends to see whether the game may go on.
void state_changed() {
    web::show_state();
    web_wake();
}

void notice_changed(const std::optional<std::string>& text) {
    web_notice(text ? text->c_str() : "");
}

// The page hands over the pointer's last place, if it moved (web_pointer).
void pointer_wanted() {
    web_pointer_wanted();
}

void tell(const std::string& message) {
    core::tell(message);
}

void game_over(const replay::Game& game) {
    const std::vector<std::uint8_t> bytes = replay::encode(game);
    const int best = web_game_over(bytes.data(), int(bytes.size()), game.final_count);
    core::tell(core::game_over_words(game.final_count,
                                     best < 0 ? std::nullopt : std::optional<WORD>(WORD(best))));
}

void picture_missing(const char*) {} // the screen says "Error", as it always did

// The page shows the blanked screen with a way to play again, which starts a new program.
void end(int exit_code) {
    for (;;) web_ended(exit_code);
}

} // namespace window
