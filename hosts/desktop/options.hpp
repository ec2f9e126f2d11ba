#pragma once
// The desktop programs' command line (CLI11): the same settings as the settings file, each
// given only for this run, and the settings file to use.
#include "hosts/desktop/settings.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

// What the command line gives: each setting given, with its value as written (already checked),
// and the settings file, when --config names one.
struct Options {
    std::vector<std::pair<const core::SettingRow*, std::string>> given;
    std::filesystem::path config;
    std::string replay;   // --replay: a replay file, or "best"
    int replay_speed = 1; // --replay-speed: 1, 2, 4 or 8
};

// Reads the command line. Gives -1 when the program is to run; otherwise the exit code, with
// what to print in output: the help or the version (exit 0, for standard output), or one line
// naming the bad option and what it takes (exit 2, for standard error).
int parse_options(int argc, const char* const* argv, const std::string& program, Options& options,
                  std::string& output, bool& to_stderr);

// The settings file this run reads and remembers into: --config's, else settings_path().
std::filesystem::path settings_file_for(const Options& options);

// The settings with the options given laid over them.
Settings with_options(Settings settings, const Options& options);

} // namespace desktop
