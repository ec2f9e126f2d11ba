// The desktop host: the PC in a window, its speaker on the sound device, the desktop's
// keyboard and mouse as the PC's. Waiting costs nothing: a key wait blocks in the event wait,
// and a poll of a clock that has not moved sleeps until its next step. While the game is paused
// the PC's clocks stand still and nothing wakes until the window hears from the player.
#include "hosts/desktop/desktop_host.hpp"

#include "hosts/core/changed_boxes.hpp"
#include "hosts/core/session.hpp"
#include "hosts/core/window_fit.hpp"
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/gamepad.hpp"
#include "hosts/desktop/key_table.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/pictures_folder.hpp"
#include "hosts/desktop/screen_view.hpp"
#include "hosts/desktop/settings.hpp"
#include "hosts/desktop/speaker_sound.hpp"
#include "hosts/desktop/x11_window.hpp"
#include "pc/host.hpp"
#include "platform/platform.hpp"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

struct Desktop {
    std::string program;
    Settings settings;
    SettingsFile settings_file;
    std::filesystem::path pictures;
    ScreenView view;
    std::unique_ptr<SpeakerSound> sound;
    std::unique_ptr<Captures> captures;
    Gamepads gamepads;
    core::Session session{"Orchard", true};
    core::ShownScreen shown_screen;
    std::set<std::string> reported; // pictures that could not be opened, said once each
    core::WindowMemory window{{960, 720}, false}; // the size to remember, and maximised
    bool ending = false;                 // the process is ending: the window may be gone already
    Uint32 end_event = 0;                // a signal heard, that asks the process to end
    std::string told_before_window;      // shown as the window opens
    std::optional<PointerPlace> outside; // where the pointer was last read beyond it
};

// The one desktop of this process. It is never destroyed: it lives as long as the process,
// and no destructor may touch the window system as the process ends (the display may be gone).
Desktop* desktop = nullptr;

// The host's steady clock, in microseconds, as the session counts time.
std::uint64_t now_us() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
            .count());
}

// What the player changed this run and the settings file should remember: the window's size
// and whether it is full screen, where they differ from how the run began.
std::map<std::string, std::string> changes_to_remember() {
    std::map<std::string, std::string> changes;
    const ScreenView& view = desktop->view;
    const bool fullscreen = view.fullscreen();
    if (fullscreen != desktop->settings.fullscreen) changes["fullscreen"] = switch_text(fullscreen);
    const core::Size plain = desktop->window.normal();
    if (WindowSize{plain.width, plain.height} != desktop->settings.window)
        changes["window"] = window_size_text({plain.width, plain.height});
    if (desktop->window.maximised() != desktop->settings.maximised)
        changes["maximised"] = switch_text(desktop->window.maximised());
    return changes;
}

// The notice the session says is on now, over the picture (once there is a window).
void show_notice() {
    if (desktop->ending || !desktop->view.window()) return;
    desktop->view.set_notice(desktop->session.notice(now_us()));
}

// A message for the player: a line on standard error after the program's name for each of its
// lines, and a notice over the picture for a while.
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
    desktop->session.say(message, now_us());
    show_notice();
}

// What was said before there was a window, for its three seconds from when it shows.
void show_what_was_told() {
    if (desktop->told_before_window.empty()) return;
    desktop->session.say(desktop->told_before_window, now_us());
    show_notice();
}

// When the notice shown now goes, as the host's clock counts.
std::optional<Clock::time_point> notice_ends() {
    const std::optional<std::uint64_t> ends = desktop->session.notice_ends_us(now_us());
    if (!ends) return std::nullopt;
    return Clock::time_point(std::chrono::microseconds(*ends));
}

void show_title();

// The title's "[REC]" and the sign over the picture follow whether a recording goes on: it
// starts and stops at the player's keys, and stops by itself when its file cannot be written.
void follow_recording() {
    const bool recording = desktop->captures->recording();
    if (recording == desktop->session.recording()) return;
    desktop->session.set_recording(recording);
    if (desktop->ending) return;
    desktop->view.set_recording_sign(recording);
    show_title();
}

void remember_settings() {
    const auto changes = changes_to_remember();
    const SaveOutcome outcome = save_settings(desktop->settings_file, changes);
    if (!outcome.message.empty()) tell(outcome.message);
}

// The window system takes the window down as the process ends. SDL_Quit is not called: the
// wake-up events SDL sends itself on a second display connection while it waits may reach the
// server after the window is gone, and closing that connection then ends the process with
// Xlib's "BadWindow" and exit code 1 (seen on a loaded machine, one close in four).
[[noreturn]] void end_process(int exit_code) {
    desktop->ending = true;
    desktop->captures->finish();
    if (exit_code == 0) remember_settings();
    desktop->sound.reset(); // the sound device's thread ends with it
    std::exit(exit_code);
}

// The ends that are not the player's: the display gone, a hangup, a quit. As when the window is
// closed, a recording going on is finished and the settings are remembered; a last line says
// why the game ended. Nothing here asks the window system for anything: it may be gone.
[[noreturn]] void end_because(const std::string& cause, int exit_code) {
    static std::atomic<bool> begun{false};
    if (begun.exchange(true)) // on another thread, which ends the process
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    desktop->ending = true;
    desktop->captures->finish();
    remember_settings();
    std::fprintf(stderr, "%s: ended: %s\n", desktop->program.c_str(), cause.c_str());
    desktop->sound.reset();
    std::exit(exit_code);
}

void display_lost() {
    const char* display = std::getenv("DISPLAY");
    end_because(std::string("the display ") + (display ? display : "") + " is gone", 1);
}

// A signal that asks the process to end is heard on a thread of its own; it reaches the game
// as an event, between two of the game's steps.
void hear_ends() {
    desktop->end_event = SDL_RegisterEvents(1);
    platform::on_end_signals([](const platform::EndSignal& heard) {
        SDL_Event event{};
        event.type = desktop->end_event;
        event.user.data1 = new platform::EndSignal(heard); // read once, as the process ends
        SDL_PushEvent(&event);
    });
    on_display_lost(display_lost);
}

void ended_by_signal(const SDL_UserEvent& event) {
    const auto* heard = static_cast<const platform::EndSignal*>(event.data1);
    end_because(heard->meaning + " (" + heard->name + ")", heard->exit_code);
}

void show_title() {
    desktop->view.set_title(desktop->session.title());
}

bool has_focus() {
    return SDL_GetWindowFlags(desktop->view.window()) & SDL_WINDOW_INPUT_FOCUS;
}

// The mouse grab holds while the game runs in the window with the keyboard: the pointer is
// hidden and held in the window, its motions move the bucket. Let go, the desktop's pointer
// comes back where the game's was.
void apply_grab() {
    const bool grab = desktop->session.grabbing() && has_focus();
    if (grab == bool(SDL_GetRelativeMouseMode())) return;
    SDL_SetRelativeMouseMode(grab ? SDL_TRUE : SDL_FALSE);
    if (!grab)
        SDL_WarpMouseInWindow(desktop->view.window(), int(desktop->session.pointer_x()),
                              int(desktop->session.pointer_y()));
}

// The game stopped or goes on: the sound, the picture and the title follow (the clocks are
// the session's).
void pause_changed() {
    const bool paused = desktop->session.paused();
    desktop->sound->set_held(paused);
    desktop->view.set_dimmed(paused);
    show_title();
    apply_grab();
}

void on_pause_event(core::PauseEvent event) {
    if (desktop->session.on_pause_event(event, now_us())) pause_changed();
}

// While the window has the keyboard, the pointer steers beyond the window too: out of it the
// window hears no motion, so the desktop's pointer is read (the nearest edge's column beyond
// the picture). Read only while it is out, as the program reads the mouse, and followed only
// when it moved, so that a pad steers while the mouse lies still.
void follow_pointer_outside() {
    SDL_Window* window = desktop->view.window();
    if (SDL_GetRelativeMouseMode() || SDL_GetMouseFocus() == window || !has_focus()) return;
    std::optional<PointerPlace> place = x11_pointer(window);
    if (!place) { // another window system: as fresh as SDL knows it
        int x = 0, y = 0, left = 0, top = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window, &left, &top);
        place = PointerPlace{x - left, y - top};
    }
    if (place == desktop->outside) return;
    desktop->outside = place;
    desktop->session.pointer_at(place->x + 0.5, place->y + 0.5, desktop->view.window_letterbox());
}

void present_if_changed() {
    const std::optional<core::Boxes> boxes = desktop->shown_screen.take(pc::the_pc());
    if (!boxes) return;
    desktop->view.show(capture::frame_of(pc::the_pc()), *boxes);
    desktop->captures->showing(desktop->view.shown());
    follow_recording();
}

WindowSize plain_size() {
    const core::Size plain = desktop->window.normal();
    return {plain.width, plain.height};
}

void window_state_changed() {
    desktop->window.state(desktop->view.fullscreen(), desktop->view.maximised(), now_us());
}

// What a key or a pad's button did, followed by the window, the sound and the captures.
void act(core::KeyAction action) {
    core::Session& session = desktop->session;
    switch (action) {
    case core::KeyAction::FULLSCREEN:
        desktop->view.toggle_fullscreen(plain_size());
        window_state_changed();
        break;
    case core::KeyAction::PAUSE_CHANGED:
        pause_changed();
        break;
    case core::KeyAction::MUTE_CHANGED:
        desktop->sound->set_muted(session.muted());
        show_title();
        break;
    case core::KeyAction::SCREENSHOT:
        desktop->captures->screenshot(desktop->view.shown());
        break;
    case core::KeyAction::RECORDING:
        desktop->captures->toggle_recording(desktop->view.shown());
        follow_recording();
        break;
    case core::KeyAction::GRAB_CHANGED:
        apply_grab();
        break;
    case core::KeyAction::NOT_OURS:
    case core::KeyAction::TYPED:
    case core::KeyAction::TAKEN:
        break;
    }
}

void key_pressed(const SDL_KeyboardEvent& event) {
    const std::optional<pc::KeyName> name = key_name(event.keysym.sym);
    if (!name) return;
    act(desktop->session.key_pressed(*name, key_state(event.keysym.mod), event.repeat != 0,
                                     now_us()));
}

void key_released(const SDL_KeyboardEvent& event) {
    if (const std::optional<pc::KeyName> name = key_name(event.keysym.sym))
        desktop->session.key_released(*name);
}

void window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        desktop->view.redraw();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        desktop->window.resized({event.data1, event.data2}, now_us());
        desktop->view.redraw();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        window_state_changed();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        on_pause_event(core::PauseEvent::HIDDEN);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        window_state_changed();
        on_pause_event(core::PauseEvent::SHOWN);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        on_pause_event(core::PauseEvent::SHOWN);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        on_pause_event(core::PauseEvent::FOCUS_LOST);
        apply_grab();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        on_pause_event(core::PauseEvent::FOCUS_GAINED);
        apply_grab();
        break;
    default:
        break;
    }
}

void handle(const SDL_Event& event) {
    if (event.type == desktop->end_event && event.type != 0) ended_by_signal(event.user);
    switch (event.type) {
    case SDL_QUIT:
        end_process(0); // the window was closed: the PC is switched off
    case SDL_KEYDOWN:
        key_pressed(event.key);
        break;
    case SDL_KEYUP:
        key_released(event.key);
        break;
    case SDL_MOUSEMOTION:
        desktop->outside.reset();
        if (SDL_GetRelativeMouseMode())
            desktop->session.pointer_moved_by(event.motion.xrel, event.motion.yrel,
                                              desktop->view.window_letterbox());
        else
            desktop->session.pointer_at(event.motion.x + 0.5, event.motion.y + 0.5,
                                        desktop->view.window_letterbox());
        break;
    case SDL_WINDOWEVENT:
        window_event(event.window);
        break;
    default:
        if (const auto action = desktop->gamepads.handle(event, desktop->session, now_us()))
            act(*action);
        break;
    }
}

void handle_pending_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

// While a pad is plugged in SDL cannot wait for it, only look at it, and its own wait looks
// every millisecond: the host looks every few instead, as often as a pad reports.
constexpr std::chrono::milliseconds PAD_LOOKS_EVERY{8};

void look_for_event(std::optional<Clock::time_point> deadline) {
    SDL_Event event;
    for (;;) {
        if (SDL_PollEvent(&event)) {
            handle(event);
            return;
        }
        auto step = PAD_LOOKS_EVERY;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return;
            step = std::min(step, left);
        }
        SDL_Delay(Uint32(step.count()));
    }
}

// Waits for the next event until the deadline (none: as long as it takes), and handles it.
void wait_until(std::optional<Clock::time_point> deadline) {
    if (desktop->gamepads.any()) return look_for_event(deadline);
    SDL_Event event;
    if (!deadline) {
        if (SDL_WaitEvent(&event)) handle(event);
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    if (left.count() <= 0) return;
    if (SDL_WaitEventTimeout(&event, int(left.count()))) handle(event);
}

// The same, where the sound device's closing after a silence is a deadline too, and the
// notice's end.
void wait_for_event(std::optional<Clock::time_point> deadline) {
    // What the first picture on the screen need not wait for is done here, once it is shown:
    // SDL's search for the pads takes a few milliseconds, the window's icon, smallest size and
    // hidden pointer about two.
    desktop->view.finish_opening();
    desktop->gamepads.start();
    for (const auto also : {desktop->sound->maintain(), notice_ends()})
        if (also) deadline = deadline ? std::min(*deadline, *also) : *also;
    wait_until(deadline);
    show_notice(); // gone when its time is up
}

// The display the environment names, asked for by name: SDL then says what went wrong with it,
// where its search for any display only lands on one in memory. False with SDL's reason.
bool start_named_display(std::string& error) {
    SDL_VideoQuit();
    const char* display = std::getenv("DISPLAY");
    if (SDL_VideoInit(display ? "x11" : "wayland") == 0) return true;
    error = (display ? std::string("DISPLAY=") + display
                     : std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY")) +
            ": " + SDL_GetError();
    return false;
}

// SDL falls back on a video driver that draws into memory when it finds no display; unless
// asked for by name, that is no display at all.
bool start_sdl_video(std::string& error) {
    const bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!named && (driver == "offscreen" || driver == "dummy")) return start_named_display(error);
    return true;
}

std::string base_name(const char* path) {
    return std::filesystem::path(path).filename().string();
}

// The settings file under the command line; false with the exit code when the program is not
// to run (help, version, a bad option).
bool settle_settings(int argc, char** argv, Desktop& the_desktop, int& exit_code) {
    Options options;
    std::string output;
    bool to_stderr = false;
    exit_code = parse_options(argc, argv, the_desktop.program, options, output, to_stderr);
    if (exit_code >= 0) {
        std::fputs(output.c_str(), to_stderr ? stderr : stdout);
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
    the_desktop.pictures =
        pictures_folder(the_desktop.settings.pictures, picture_folder_candidates(argv0), names);
    std::error_code error;
    std::filesystem::current_path(the_desktop.pictures, error);
    if (error)
        tell("cannot enter " + the_desktop.pictures.string() + ": " +
             platform::fault_words(error.value()));
    the_desktop.pictures = std::filesystem::current_path(error);
}

} // namespace
} // namespace desktop

namespace host {

using desktop::desktop;

// The local time of day less the time spent paused.
std::uint64_t time_of_day_us() {
    return desktop->session.pc_time_of_day_us(platform::local_time_of_day_us(), desktop::now_us());
}

void idle(std::uint64_t us) {
    desktop::present_if_changed();
    const core::Session& session = desktop->session;
    const std::uint64_t until = session.pc_now_us(desktop::now_us()) + us;
    for (;;) {
        desktop::handle_pending_events();
        const std::optional<std::uint64_t> wait = session.wait_us(until, desktop::now_us());
        if (wait == 0) return;
        desktop::wait_for_event(
            wait ? std::optional(desktop::Clock::now() + std::chrono::microseconds(*wait))
                 : std::nullopt);
    }
}

void wait_for_key() {
    desktop::present_if_changed();
    do desktop::wait_for_event(std::nullopt);
    while (desktop->session.paused());
    desktop::handle_pending_events();
}

WORD pointer_column() {
    desktop::follow_pointer_outside();
    desktop->gamepads.steer(desktop->session, desktop::now_us());
    return desktop->session.pointer_column();
}

WORD pointer_row() {
    desktop::follow_pointer_outside();
    return desktop->session.pointer_row();
}

void speaker_changed(const Tone& tone) {
    desktop->sound->set(tone);
}

void open_failed(const char* name) {
    if (!desktop->reported.insert(name).second) return;
    desktop::tell(std::string("cannot open the picture ") + name + " in " +
                  desktop->pictures.string());
}

void terminate(BYTE exit_code) {
    desktop::end_process(exit_code);
}

} // namespace host

namespace desktop {

int run(int argc, char** argv, const Program& program) {
    desktop = new Desktop;
    Desktop& the_desktop = *desktop;
    the_desktop.program = base_name(argc > 0 ? argv[0] : "orchard");
    int exit_code = 0;
    if (!settle_settings(argc, argv, the_desktop, exit_code)) return exit_code;
    enter_pictures_folder(the_desktop, argc > 0 ? argv[0] : "orchard", program.pictures);
    const Settings& settings = the_desktop.settings;
    the_desktop.window =
        core::WindowMemory({settings.window.width, settings.window.height}, settings.maximised);
    the_desktop.session = core::Session(program.title, settings.pause_when_inactive);
    the_desktop.session.set_muted(settings.mute);
    the_desktop.session.set_grab_wanted(settings.grab_mouse);
    the_desktop.sound = std::make_unique<SpeakerSound>(the_desktop.program);
    the_desktop.sound->set_volume(settings.volume);
    the_desktop.sound->set_muted(settings.mute);
    // The window's class names the program, so that a desktop finds its menu entry and icon.
    platform::set_environment_default("SDL_VIDEO_X11_WMCLASS", program.window_class.c_str());
    // No input method of SDL's: the game takes keys, never text. Unless the player names
    // "fcitx", SDL takes IBus, and it reads the daemon's address from the file IBUS_ADDRESS
    // names (else from the one the daemon leaves): a file without one leaves SDL none to
    // connect to. Where IBus runs, as on most desktops, its connection was 2 ms of the start.
    platform::set_environment_default("SDL_IM_MODULE", "none");
    platform::set_environment("IBUS_ADDRESS", "/dev/null");
    // Nor Xlib's: for "none" (or no name) Xlib composes keys itself and first parses the
    // locale's whole compose table (half a megabyte, some 10 ms of the start). An input method
    // of a name no server answers to leaves the window without any, while the process keeps
    // the player's locale; SDL reads keys from the keyboard's map either way.
    platform::set_environment("XMODIFIERS", "@im=keys-only");
    std::string error;
    if (!start_sdl_video(error) ||
        !the_desktop.view.open(the_desktop.session.title(), settings.window, settings.fullscreen,
                               settings.scale, error, settings.window != WindowSize{},
                               settings.maximised)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", the_desktop.program.c_str(),
                     error.c_str());
        SDL_Quit();
        return 1;
    }
    window_state_changed(); // full screen or maximised from the start
    show_what_was_told();
    the_desktop.captures = std::make_unique<Captures>(the_desktop.program, tell);
    hear_ends();
    pc::power_on();
    program.entry();
    end_process(0); // the program never comes back; were it to, the PC goes off
}

} // namespace desktop
