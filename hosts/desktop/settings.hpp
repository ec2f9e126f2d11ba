#pragma once
// The desktop host's settings: the defaults, the settings file a player may edit by hand
// ($XDG_CONFIG_HOME/orchard/orchard.ini) and the command line over both. The file is read with
// inih; at exit only the lines of settings the player changed are rewritten, everything else
// is kept byte for byte, and the new file replaces the old in one rename.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

enum class Scaling { SHARP, INTEGER };

struct WindowSize {
    int width = 960, height = 720;
    bool operator==(const WindowSize&) const = default;
};
inline constexpr WindowSize SMALLEST_WINDOW{320, 240};

struct Settings {
    bool fullscreen = false;
    WindowSize window{};
    Scaling scale = Scaling::SHARP;
    int volume = 100; // percent of the tone's own level
    bool mute = false;
    std::string pictures; // empty: found as usual
    bool pause_when_inactive = true;
    bool operator==(const Settings&) const = default;
};

// The values as the file and the command line spell them; nullopt for a value that is not one.
std::optional<WindowSize> window_size_from(std::string_view text); // "960x720", each >= 320x240
std::optional<bool> switch_from(std::string_view text);     // true/false, yes/no, on/off, 1/0
std::optional<Scaling> scaling_from(std::string_view text); // sharp, integer
std::optional<int> volume_from(std::string_view text);      // 0 to 100
std::string window_size_text(WindowSize size);
std::string switch_text(bool on);

// A line of the file that could not be used: its number (from 1) and why.
struct SettingsWarning {
    int line;
    std::string reason;
};

// Reads the text of a settings file over the settings given; each line it cannot use leaves
// its setting as it was and gives a warning.
std::vector<SettingsWarning> read_settings(std::string_view text, Settings& settings);

// The text with each setting named in changes given its new value: the last line that sets it
// is rewritten (its line ending kept), a setting no line sets is added after the last setting
// before any [section]; every other byte stays as it was.
std::string rewrite_settings(std::string_view text,
                             const std::map<std::string, std::string>& changes);

// What a new settings file holds: every setting commented out at its default, with what it does.
std::string commented_settings();

// The player's home folder: $HOME, else the password database's; empty when neither says.
std::filesystem::path home_folder();

// $XDG_CONFIG_HOME/orchard/orchard.ini when that is an absolute path, else
// ~/.config/orchard/orchard.ini; empty when neither can be found.
std::filesystem::path settings_path();

// The settings file as read at start: the settings over the defaults, and one message for each
// problem (named by file and line), for standard error. A missing file is created with
// commented_settings(), its folder too.
struct SettingsFile {
    std::filesystem::path path;
    bool readable = false; // it was read (or made) as a file: the changes may be saved into it
    std::string text;      // as read, for the rewrite
};
SettingsFile load_settings_file(const std::filesystem::path& path, Settings& settings,
                                std::vector<std::string>& messages);

// Writes the changes into the file: a temporary file in the same folder (the folder of the
// file a symbolic link points to), flushed to disk, given the old file's mode and renamed over
// it, so that a crash or a full disk leaves the old file whole. False, with the reason, when it
// could not be written; the old file is then as it was.
bool save_settings_changes(const SettingsFile& file,
                           const std::map<std::string, std::string>& changes, std::string& error);

} // namespace desktop
