#pragma once
// The desktop programs' command line (CLI11): the same settings as the settings file, each
// given only for this run.
#include "hosts/desktop/settings.hpp"

#include <optional>
#include <string>

namespace desktop {

// The settings the command line gives; an option not given is nullopt.
struct Options {
    std::optional<bool> fullscreen, mute, pause_when_inactive;
    std::optional<WindowSize> window;
    std::optional<Scaling> scale;
    std::optional<int> volume;
    std::optional<std::string> pictures;
};

// The keys the host keeps for itself, for --help and the manual page.
extern const char* const HOST_KEYS_HELP;

// Reads the command line. Gives -1 when the program is to run; otherwise the exit code, with
// what to print in output: the help or the version (exit 0, for standard output), or one line
// naming the bad option and what it takes (exit 2, for standard error).
int parse_options(int argc, const char* const* argv, const std::string& program, Options& options,
                  std::string& output, bool& to_stderr);

// The settings with the options given laid over them.
Settings with_options(Settings settings, const Options& options);

} // namespace desktop
