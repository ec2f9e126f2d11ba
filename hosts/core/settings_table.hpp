#pragma once
// Every setting of the hosts, each named once: its name (in the settings file, and --name on
// the command line), how its value is read and written, its default and its help line. The
// desktop's options, its settings file and the file it makes on the first run, --help and so
// the manual page all walk this table; a test holds the README's table to it. Plain data: no
// command-line or file library.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

enum class Scaling { SHARP, INTEGER };
// What Shift+F12 records: an animated GIF, or a video with the game's sound.
enum class RecordingKind { GIF, VIDEO };

struct WindowSize {
    int width = 960, height = 720;
    bool operator==(const WindowSize&) const = default;
};
inline constexpr WindowSize SMALLEST_WINDOW{320, 240};
inline constexpr WindowSize LARGEST_WINDOW{16384, 16384};

struct Settings {
    bool fullscreen = false;
    WindowSize window{};
    bool maximised = false;
    Scaling scale = Scaling::SHARP;
    int volume = 100; // percent of the tone's own level
    bool mute = false;
    std::string pictures; // empty: found as usual
    bool pause_when_inactive = true;
    bool grab_mouse = false;
    RecordingKind recording = RecordingKind::GIF;
    bool operator==(const Settings&) const = default;
};

// The values as the file and the command line spell them, in any case; nullopt for a value
// that is not one.
std::optional<WindowSize> window_size_from(std::string_view text); // "960x720", 320x240 up
std::optional<bool> switch_from(std::string_view text);     // true/false, yes/no, on/off, 1/0
std::optional<Scaling> scaling_from(std::string_view text); // sharp, integer
std::optional<int> volume_from(std::string_view text);      // 0 to 100
std::optional<RecordingKind> recording_kind_from(std::string_view text); // gif, video
std::string window_size_text(WindowSize size);
std::string switch_text(bool on);

enum class SettingKind {
    SWITCH, // true or false; on the command line --name alone is true
    VALUE,  // anything else: --name VALUE
};

struct SettingRow {
    const char* name; // in the settings file, and the option --name
    SettingKind kind;
    const char* value_name; // what the value looks like, for --help: WIDTHxHEIGHT, 0-100
    const char* takes;      // what a bad value is told the setting takes
    const char* help;       // one line: what it does
    const char* remembered; // said in the file made on the first run; "" for nothing
    const char* no_default; // the default in words when it is no value ("" when it is one)
    bool on_the_web;        // the web page has it too
    // Reads a value into the settings; false, the settings as they were, for one it is not.
    bool (*read)(std::string_view text, Settings& settings);
    std::string (*text)(const Settings& settings); // the setting's value, as the file spells it
};

// Every setting, in the order --help, the file and the README list them.
std::span<const SettingRow> setting_rows();

// The setting of that name, in any case; nullptr for none.
const SettingRow* find_setting(std::string_view name);

// The default as --help and the README say it: the value, or the words for no value.
std::string default_words(const SettingRow& row);

} // namespace core
