/*
 * Holds one table row for each setting, with its words for the player and a pair of functions that
 * read and write its value. The readers turn text into a value through the *_from parsers and
 * touch the settings only when the text is good, so a refused value leaves the old one standing.
 * The writers give spellings that the parsers take back. Lookup and default words walk or use the
 * same rows, so a new setting needs its field in Settings and a row here.
 */
#include "hosts/core/settings_table.hpp"

#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace core {
namespace {

using text::lowered;
using text::trimmed;

// Numbers are read the same in every locale.
std::optional<int> whole_number(std::string_view text) {
    // std::from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused; "-5"
    // is read, and the callers' range checks turn it away.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error covers empty text and numbers too large for an int; the end test refuses trailing
    // characters, as in "12px", where reading stops after 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The field is a template argument, so each use is a plain function whose address fits
// SettingRow's read pointer; a lambda capturing the field would not.
template <auto MEMBER> bool read_switch(std::string_view text, Settings& settings) {
    const std::optional<bool> on = switch_from(text);
    if (on) settings.*MEMBER = *on;
    return on.has_value();
}
template <auto MEMBER> std::string switch_of(const Settings& settings) {
    return switch_text(settings.*MEMBER);
}

bool read_window(std::string_view text, Settings& settings) {
    const std::optional<WindowSize> size = window_size_from(text);
    if (size) settings.window = *size;
    return size.has_value();
}

bool read_scale(std::string_view text, Settings& settings) {
    const std::optional<Scaling> scaling = scaling_from(text);
    if (scaling) settings.scale = *scaling;
    return scaling.has_value();
}

bool read_volume(std::string_view text, Settings& settings) {
    const std::optional<int> volume = volume_from(text);
    if (volume) settings.volume = *volume;
    return volume.has_value();
}

bool read_recording(std::string_view text, Settings& settings) {
    const std::optional<RecordingKind> kind = recording_kind_from(text);
    if (kind) settings.recording = *kind;
    return kind.has_value();
}

bool read_pictures(std::string_view text, Settings& settings) {
    // Trimmed but not lowered, unlike the word values: the case of a folder's name can matter.
    const std::string folder(trimmed(text));
    // Checked as the value is read, so the folder must exist by then.
    if (!platform::is_folder(platform::path_of(folder))) return false;
    settings.pictures = folder;
    return true;
}

// The order here is the order setting_rows() gives. Names must be in lower case, since
// find_setting lowers what it looks for. The limits in the texts are written out by hand: a change
// to SMALLEST_WINDOW, LARGEST_WINDOW or volume_from's range has to be made in them too. The
// lambdas capture nothing, which lets them become function pointers.
const std::array ROWS{
    SettingRow{"fullscreen", SettingKind::SWITCH, "true|false", "true or false",
               "start in full screen", "F11 and Alt+Enter switch it; remembered when they do", "",
               false, read_switch<&Settings::fullscreen>, switch_of<&Settings::fullscreen>},
    SettingRow{
        "window", SettingKind::VALUE, "WIDTHxHEIGHT", "WIDTHxHEIGHT, from 320x240 to 16384x16384",
        "the window's size, from 320x240 to 16384x16384", "remembered when you resize it", "",
        false, read_window, [](const Settings& s) { return window_size_text(s.window); }},
    SettingRow{"maximised", SettingKind::SWITCH, "true|false", "true or false",
               "open the window maximised", "remembered when you maximise the window or restore it",
               "", false, read_switch<&Settings::maximised>, switch_of<&Settings::maximised>},
    SettingRow{"scale", SettingKind::VALUE, "sharp|integer", "sharp or integer",
               "sharp: as large as fits, each pixel a crisp block; integer: every pixel the same "
               "block of whole screen pixels, the monitor's shape as near as they come (2x2, 3x4, "
               "4x5, 5x6...), the largest that fits, centred",
               "", "", false, read_scale,
               [](const Settings& s) {
                   // Anything but SHARP is written as "integer", so a third Scaling value would
                   // need its own word here as well as in scaling_from.
                   return std::string(s.scale == Scaling::SHARP ? "sharp" : "integer");
               }},
    SettingRow{"volume", SettingKind::VALUE, "0-100", "a whole number from 0 to 100",
               "the catch tone's volume, from 0 to 100", "", "", true, read_volume,
               [](const Settings& s) { return std::to_string(s.volume); }},
    SettingRow{"mute", SettingKind::SWITCH, "true|false", "true or false",
               "start with the sound off", "Ctrl+F12 switches it while playing", "", true,
               read_switch<&Settings::mute>, switch_of<&Settings::mute>},
    SettingRow{"pictures", SettingKind::VALUE, "DIR", "a folder that exists",
               "the folder of the five pictures, when they are not found by themselves", "",
               "found by themselves", false, read_pictures,
               [](const Settings& s) { return s.pictures; }},
    SettingRow{"pause-when-inactive", SettingKind::SWITCH, "true|false", "true or false",
               "pause while the window does not have the keyboard", "", "", true,
               read_switch<&Settings::pause_when_inactive>,
               switch_of<&Settings::pause_when_inactive>},
    SettingRow{"grab-mouse", SettingKind::SWITCH, "true|false", "true or false",
               "hold the pointer in the window while playing (Ctrl+F10 lets it go and takes it "
               "again)",
               "", "", false, read_switch<&Settings::grab_mouse>, switch_of<&Settings::grab_mouse>},
    SettingRow{"recording", SettingKind::VALUE, "gif|video", "gif or video",
               "what Shift+F12 records: gif, an animated GIF of the screens; video, a video of "
               "them with the game's sound",
               "", "", false, read_recording,
               [](const Settings& s) {
                   // Two-way as for the scale: a new RecordingKind needs a word here and in
                   // recording_kind_from.
                   return std::string(s.recording == RecordingKind::GIF ? "gif" : "video");
               }},
};

} // namespace

std::optional<WindowSize> window_size_from(std::string_view text) {
    text = trimmed(text);
    // Splits at the first x: "960x720" gives "960" and "720", while "960x720x2" leaves "720x2" for
    // the height, which is no whole number.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    // The halves are not trimmed again, so "960 x 720" is refused.
    const std::optional<int> width = whole_number(text.substr(0, x)),
                             height = whole_number(text.substr(x + 1));
    // Both limits are themselves allowed: 320x240 passes, 319x240 does not. The empty optionals
    // must be tested first, before they are read.
    if (!width || !height || *width < SMALLEST_WINDOW.width || *height < SMALLEST_WINDOW.height ||
        *width > LARGEST_WINDOW.width || *height > LARGEST_WINDOW.height)
        return std::nullopt;
    return WindowSize{*width, *height};
}

std::optional<bool> switch_from(std::string_view text) {
    const std::string word = lowered(trimmed(text));
    if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
    if (word == "false" || word == "no" || word == "off" || word == "0") return false;
    return std::nullopt;
}

std::optional<Scaling> scaling_from(std::string_view text) {
    const std::string word = lowered(trimmed(text));
    if (word == "sharp") return Scaling::SHARP;
    if (word == "integer") return Scaling::INTEGER;
    return std::nullopt;
}

std::optional<RecordingKind> recording_kind_from(std::string_view text) {
    const std::string word = lowered(trimmed(text));
    if (word == "gif") return RecordingKind::GIF;
    if (word == "video") return RecordingKind::VIDEO;
    return std::nullopt;
}

std::optional<int> volume_from(std::string_view text) {
    const std::optional<int> volume = whole_number(trimmed(text));
    // 0 and 100 are both taken; 101 is refused rather than brought down to 100.
    if (!volume || *volume < 0 || *volume > 100) return std::nullopt;
    return volume;
}

std::string window_size_text(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Only this pair is written, so a setting read as "yes" or "1" comes back as "true".
std::string switch_text(bool on) {
    return on ? "true" : "false";
}

std::span<const SettingRow> setting_rows() {
    // ROWS lives as long as the program, so the span and the pointers from find_setting stay good.
    return ROWS;
}

const SettingRow* find_setting(std::string_view name) {
    const std::string wanted = lowered(trimmed(name));
    for (const SettingRow& row : ROWS)
        if (wanted == row.name) return &row;
    return nullptr;
}

std::string default_words(const SettingRow& row) {
    // Taken from a fresh Settings, so the defaults stand only in that struct: volume gives "100",
    // while pictures is empty and gives its row's "found by themselves".
    const std::string value = row.text(Settings{});
    return value.empty() ? row.no_default : value;
}

} // namespace core
