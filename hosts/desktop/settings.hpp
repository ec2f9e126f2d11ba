#pragma once
// The desktop host's settings: the defaults, the settings file a player may edit by hand
// ($XDG_CONFIG_HOME/orchard/orchard.ini) and the command line over both. The file is read line
// by line, each line that cannot be used named by its number; at exit only the lines of settings
// the player changed are rewritten, into the file as it is then; everything else is
// kept byte for byte, and the new file replaces the old in one step.
#include "hosts/core/settings_table.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

using core::LARGEST_WINDOW;
using core::Scaling;
using core::scaling_from;
using core::Settings;
using core::SMALLEST_WINDOW;
using core::switch_from;
using core::switch_text;
using core::volume_from;
using core::window_size_from;
using core::window_size_text;
using core::WindowSize;

// A line of the file that could not be used: its number (from 1) and why.
struct SettingsWarning {
    int line;
    std::string reason;
};

// Reads the text of a settings file over the settings given; each line it cannot use leaves
// its setting as it was and gives a warning, the first `most` of them kept and the others
// counted in left_out. Names are read in any case; an indented line is read as any other.
std::vector<SettingsWarning> read_settings(std::string_view text, Settings& settings,
                                           std::size_t most = SIZE_MAX,
                                           std::size_t* left_out = nullptr);

// The text with each setting named in changes given its new value: the last line that sets it
// is rewritten (its line ending kept); a setting no line sets goes after its commented line
// (";name = ..."), else after the last setting before any [section]; every other byte stays as
// it was.
std::string rewrite_settings(std::string_view text,
                             const std::map<std::string, std::string>& changes);

// What a new settings file holds: every setting commented out at its default, with what it does.
std::string commented_settings();

// $XDG_CONFIG_HOME/orchard/orchard.ini when that is an absolute path, else
// ~/.config/orchard/orchard.ini (%APPDATA%\Orchard\orchard.ini on Windows); empty when neither
// can be found.
std::filesystem::path settings_path();
// The settings file in a settings folder of the system's: the program's own folder in it, and
// orchard.ini there.
std::filesystem::path settings_file_in(const std::filesystem::path& folder);

// The settings file as read at start: the settings (the file's over the defaults), and one
// message for each
// problem (named by file and line; the first ten lines, then how many more), for standard error
// and a notice. A missing file is created with commented_settings(), its folder too.
struct SettingsFile {
    std::filesystem::path path;
    bool readable = false; // it was read (or made) as a file: the changes may be saved into it
    Settings read{};       // what it said, over the defaults
    std::string read_only; // why it cannot be replaced, when it could not at start (said then)
};
SettingsFile load_settings_file(const std::filesystem::path& path, Settings& settings,
                                std::vector<std::string>& messages);

// What became of the changes at exit: saved, or not (all or some), with the one line that
// says why for standard error and a notice ("" when there is nothing to say).
struct SaveOutcome {
    bool saved = false;
    std::string message;
};

// Writes the changes into the file as it is now, read again under the same rules, so that what
// the player wrote into it while the game ran is kept: a setting the player changed there too
// keeps the player's value. The new text replaces the file in one step (platform::replace_file),
// so that a crash or a full disk leaves the old file whole. A file that is gone, is no longer a
// file, cannot be read, whose mode or folder is read-only, or that someone else writes while it
// is read or saved (an editor saving it just then) is left as it is. Another copy of the program
// saving the same file at the same moment waits for this one, then saves over what it saved.
SaveOutcome save_settings(const SettingsFile& file,
                          const std::map<std::string, std::string>& changes);

} // namespace desktop
