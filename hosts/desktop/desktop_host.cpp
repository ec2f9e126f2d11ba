// The desktop host: the PC in a window, its speaker on the sound device, the desktop's
// keyboard and mouse as the PC's. This file starts it: the command line and the settings, the
// pictures' folder, SDL and the window, then the window loop with the program.
#include "hosts/desktop/desktop_host.hpp"

#include "hosts/core/replay_files.hpp"
#include "hosts/core/window_loop.hpp"
#include "hosts/desktop/desktop.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/pictures_folder.hpp"
#include "platform/platform.hpp"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace desktop {

Desktop* desktop = nullptr;

std::uint64_t now_us() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void tell(const std::string& message) {
    for (std::size_t from = 0; from <= message.size();) {
        const std::size_t end = std::min(message.find('\n', from), message.size());
        std::fprintf(stderr, "%s: %.*s\n", desktop->program.c_str(), int(end - from),
                     message.c_str() + from);
        from = end + 1;
    }
    if (desktop->ending) return;
    if (!desktop->view.window()) {
        std::string& told = desktop->told_before_window;
        told += (told.empty() ? "" : "\n") + message;
        return;
    }
    core::tell(message);
}

namespace {

// What was said before there was a window, for its three seconds from when it shows.
void show_what_was_told() {
    if (!desktop->told_before_window.empty()) core::tell(desktop->told_before_window);
}

// The display the environment names, asked for by name: SDL then says what went wrong with it,
// where its search for any display only lands on one in memory. False with SDL's reason.
bool start_named_display(const platform::NamedDisplay& display, std::string& error) {
    SDL_VideoQuit();
    if (SDL_VideoInit(display.driver.c_str()) == 0) return true;
    error = display.variable + "=" + display.value + ": " + SDL_GetError();
    return false;
}

// SDL falls back on a video driver that draws into memory when it finds no display; unless
// asked for by name, that is no display at all.
bool start_sdl_video(std::string& error) {
    const bool named = platform::environment("SDL_VIDEODRIVER").has_value();
    const platform::NamedDisplay display = platform::named_display();
    if (!named && display.driver.empty()) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!named && (driver == "offscreen" || driver == "dummy"))
        return start_named_display(display, error);
    return true;
}

// The settings file under the command line; false with the exit code when the program is not
// to run (help, version, a bad option).
bool settle_settings(int argc, char** argv, Desktop& the_desktop, Options& options,
                     int& exit_code) {
    std::string output;
    bool to_stderr = false;
    exit_code = parse_options(argc, argv, the_desktop.program, options, output, to_stderr);
    if (exit_code >= 0 && to_stderr) {
        const std::string named = the_desktop.program + ": ";
        const std::size_t from = output.rfind(named, 0) == 0 ? named.size() : 0;
        const std::size_t end = output.find_last_not_of('\n');
        platform::say_fault(the_desktop.program,
                            output.substr(from, end == std::string::npos ? 0 : end + 1 - from));
        return false;
    }
    if (exit_code >= 0) {
        platform::say_answer(the_desktop.program, output);
        return false;
    }
    std::vector<std::string> messages;
    Settings from_file;
    the_desktop.settings_file = load_settings_file(settings_file_for(options), from_file, messages);
    for (const std::string& message : messages) tell(message); // one notice, once there is a window
    the_desktop.settings = with_options(from_file, options);
    return true;
}

// The PC's current folder: where the program finds its pictures.
void enter_pictures_folder(Desktop& the_desktop, const char* argv0,
                           const std::vector<std::string>& names) {
    the_desktop.pictures = pictures_folder(
        the_desktop.settings.pictures, picture_folder_candidates(platform::path_of(argv0)), names);
    std::error_code error;
    std::filesystem::current_path(the_desktop.pictures, error);
    if (error)
        tell("cannot enter " + the_desktop.pictures.string() + ": " +
             platform::fault_words(error.value()));
    the_desktop.pictures = std::filesystem::current_path(error);
}

// The game --replay names ("best": this program's best), or why it cannot be played here.
std::optional<replay::Game> game_to_replay(const Options& options, const std::string& program,
                                           const core::ProgramIdentity& identity,
                                           std::string& error) {
    if (options.replay.empty()) return std::nullopt;
    const std::filesystem::path file = options.replay == "best"
                                           ? ReplayShelf(program, replays_folder()).best_file()
                                           : platform::path_of(options.replay);
    std::error_code missing;
    if (options.replay == "best" && !std::filesystem::exists(file, missing)) {
        error = "no best game kept yet (" + file.string() + ")";
        return std::nullopt;
    }
    replay::Decoded decoded = core::load_replay(file);
    if (!decoded.game) {
        error = decoded.error;
        return std::nullopt;
    }
    if (const std::string why = core::plays_here(*decoded.game, identity.name); !why.empty()) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    return decoded.game;
}

// The command line in UTF-8, whatever the system gave main, as main's argv.
class Utf8Arguments {
  public:
    Utf8Arguments(int argc, char** argv) : arguments_(platform::arguments(argc, argv)) {
        for (std::string& argument : arguments_) pointers_.push_back(argument.data());
        pointers_.push_back(nullptr);
    }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
};

// What the desktop keeps from the settings before the window opens: the window's size to
// remember, the sound device, the shelf of games kept.
void make_parts(Desktop& the_desktop) {
    const Settings& settings = the_desktop.settings;
    the_desktop.window =
        core::WindowMemory({settings.window.width, settings.window.height}, settings.maximised);
    the_desktop.sound = std::make_unique<SpeakerSound>(the_desktop.program);
    the_desktop.replays = std::make_unique<ReplayShelf>(the_desktop.program, replays_folder());
}

// What SDL and Xlib are told through the environment before SDL starts.
void set_sdl_environment(const core::ProgramIdentity& identity) {
    // The window's class names the program, so that a desktop finds its menu entry and icon.
    platform::set_environment_default("SDL_VIDEO_X11_WMCLASS", identity.window_class);
    // No input method of SDL's: the game takes keys, never text. Unless the player names
    // "fcitx", SDL takes IBus, and it reads the daemon's address from the file IBUS_ADDRESS
    // names (else from the one the daemon leaves): a file without one leaves SDL none to
    // connect to. Where IBus runs, as on most desktops, connecting to it costs 2 ms of the start.
    platform::set_environment_default("SDL_IM_MODULE", "none");
    platform::set_environment("IBUS_ADDRESS", "/dev/null");
    // Nor Xlib's: for "none" (or no name) Xlib composes keys itself and first parses the
    // locale's whole compose table (half a megabyte, some 10 ms of the start). An input method
    // of a name no server answers to leaves the window without any, while the process keeps
    // the player's locale; SDL reads keys from the keyboard's map either way.
    platform::set_environment("XMODIFIERS", "@im=keys-only");
}

// SDL's video and the window as the settings say; false with why not.
bool open_window(Desktop& the_desktop, std::string& error) {
    const Settings& settings = the_desktop.settings;
    return start_sdl_video(error) &&
           the_desktop.view.open(core::session().title(), settings.window, settings.fullscreen,
                                 settings.scale, error, settings.window != WindowSize{},
                                 settings.maximised);
}

// What the window records: Shift+F12's GIF or video, and the film of each game for Alt+F12.
void start_captures(Desktop& the_desktop) {
    the_desktop.captures = std::make_unique<Captures>(the_desktop.program, tell);
    the_desktop.captures->record_videos(the_desktop.settings.recording ==
                                        core::RecordingKind::VIDEO);
    std::error_code no_folder; // then the films go to the folder the program runs in
    the_desktop.films =
        std::make_unique<GameFilms>(std::filesystem::temp_directory_path(no_folder));
}

} // namespace

int run(int given_argc, char** given_argv, const Program& program) {
    platform::use_parent_console();
    Utf8Arguments arguments(given_argc, given_argv);
    const int argc = given_argc;
    char** argv = arguments.argv();
    const char* argv0 = argc > 0 ? argv[0] : "orchard";
    desktop = new Desktop;
    Desktop& the_desktop = *desktop;
    the_desktop.program = platform::program_name(argv0);
    int exit_code = 0;
    Options options;
    if (!settle_settings(argc, argv, the_desktop, options, exit_code)) return exit_code;
    std::string error;
    std::optional<replay::Game> replay =
        game_to_replay(options, the_desktop.program, program.identity, error);
    if (!error.empty()) { // a replay that cannot be played is a bad value, said in one line
        platform::say_fault(the_desktop.program, error);
        return 2;
    }
    enter_pictures_folder(the_desktop, argv0, program.pictures);
    make_parts(the_desktop);
    set_sdl_environment(program.identity);
    core::start_window_loop(core::window_start(program.identity, the_desktop.settings,
                                               std::move(replay), options.replay_speed));
    core::session().set_grab_wanted(the_desktop.settings.grab_mouse);
    if (!open_window(the_desktop, error)) {
        platform::say_fault(the_desktop.program, "cannot open a window: " + error);
        SDL_Quit();
        return 1;
    }
    window_state_changed(); // full screen or maximised from the start
    show_what_was_told();
    start_captures(the_desktop);
    the_desktop.replaying = core::session().replaying();
    hear_ends();
    show_state();
    program.entry();
    end_process(0); // the program never comes back; were it to, the PC goes off
}

} // namespace desktop
