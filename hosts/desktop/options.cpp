#include "hosts/desktop/options.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <sstream>

#ifndef ORCHARD_VERSION
#define ORCHARD_VERSION "0"
#endif

namespace desktop {

const char* const HOST_KEYS_HELP = "Keys of the window (the game never sees them):\n"
                                   "  F11, Alt+Enter   full screen on and off\n"
                                   "  Pause, Ctrl+F11  pause and resume\n"
                                   "  Ctrl+F12         sound off and on\n"
                                   "  F12              save the screen as a PNG\n"
                                   "  Shift+F12        start or stop recording an animated GIF\n";

namespace {

// A check of a value as the settings file reads it, with what the option takes.
template <typename Read> CLI::Validator taking(const char* takes, Read read) {
    return CLI::Validator(
        [takes, read](std::string& value) {
            return read(value) ? std::string() : std::string("takes ") + takes;
        },
        "");
}

} // namespace

int parse_options(int argc, const char* const* argv, const std::string& program, Options& options,
                  std::string& output, bool& to_stderr) {
    CLI::App app("Orchard: steer the bucket with the mouse and catch the falling apples.", program);
    app.set_version_flag("--version", std::string(program) + " " + ORCHARD_VERSION);
    app.footer(std::string("\n") + HOST_KEYS_HELP +
               "\nSettings are read from $XDG_CONFIG_HOME/orchard/orchard.ini (else "
               "~/.config/orchard/orchard.ini), under the options' names; an option given here "
               "counts for this run only.");
    bool fullscreen = false, mute = false;
    std::string window, scale, volume, pictures, pause_when_inactive;
    app.add_flag("--fullscreen", fullscreen, "Start in full screen");
    app.add_option("--window", window, "The window's size, at least 320x240")
        ->type_name("WIDTHxHEIGHT")
        ->check(taking("WIDTHxHEIGHT, at least 320x240",
                       [](const std::string& v) { return window_size_from(v).has_value(); }));
    app.add_option("--scale", scale,
                   "sharp: fill the window with crisp pixels; integer: whole multiples only")
        ->type_name("sharp|integer")
        ->check(taking("sharp or integer",
                       [](const std::string& v) { return scaling_from(v).has_value(); }));
    app.add_option("--volume", volume, "The tone's volume")
        ->type_name("0-100")
        ->check(taking("a whole number from 0 to 100",
                       [](const std::string& v) { return volume_from(v).has_value(); }));
    app.add_flag("--mute", mute, "Start with the sound off");
    app.add_option("--pictures", pictures, "The folder of the five pictures")
        ->type_name("DIR")
        ->check(taking("a folder that exists", [](const std::string& v) {
            std::error_code error;
            return std::filesystem::is_directory(v, error);
        }));
    app.add_option("--pause-when-inactive", pause_when_inactive,
                   "Pause while the window does not have the keyboard (default true)")
        ->type_name("true|false")
        ->check(taking("true or false",
                       [](const std::string& v) { return switch_from(v).has_value(); }));
    std::ostringstream out, err;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        output = app.help();
        to_stderr = false;
        return 0;
    } catch (const CLI::CallForVersion& e) {
        app.exit(e, out, err);
        output = out.str();
        to_stderr = false;
        return 0;
    } catch (const CLI::ParseError& e) {
        output = program + ": " + e.what() + " (see " + program + " --help)\n";
        to_stderr = true;
        return 2;
    }
    if (fullscreen) options.fullscreen = true;
    if (mute) options.mute = true;
    if (!window.empty()) options.window = window_size_from(window);
    if (!scale.empty()) options.scale = scaling_from(scale);
    if (!volume.empty()) options.volume = volume_from(volume);
    if (!pictures.empty()) options.pictures = pictures;
    if (!pause_when_inactive.empty())
        options.pause_when_inactive = switch_from(pause_when_inactive);
    return -1;
}

Settings with_options(Settings settings, const Options& options) {
    settings.fullscreen = options.fullscreen.value_or(settings.fullscreen);
    settings.mute = options.mute.value_or(settings.mute);
    settings.pause_when_inactive =
        options.pause_when_inactive.value_or(settings.pause_when_inactive);
    settings.window = options.window.value_or(settings.window);
    settings.scale = options.scale.value_or(settings.scale);
    settings.volume = options.volume.value_or(settings.volume);
    settings.pictures = options.pictures.value_or(settings.pictures);
    return settings;
}

} // namespace desktop
