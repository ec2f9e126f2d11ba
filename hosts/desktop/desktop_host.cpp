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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>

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
    std::optional<PointerPlace> outside;          // where the pointer was last read beyond it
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

void remember_settings() {
    const auto changes = changes_to_remember();
    const SaveOutcome outcome = save_settings(desktop->settings_file, changes);
    if (!outcome.message.empty())
        std::fprintf(stderr, "%s: %s\n", desktop->program.c_str(), outcome.message.c_str());
}

// The window system takes the window down as the process ends. SDL_Quit is not called: the
// wake-up events SDL sends itself on a second display connection while it waits may reach the
// server after the window is gone, and closing that connection then ends the process with
// Xlib's "BadWindow" and exit code 1 (seen on a loaded machine, one close in four).
[[noreturn]] void end_process(int exit_code) {
    desktop->captures->finish();
    if (exit_code == 0) remember_settings();
    desktop->sound.reset(); // the sound device's thread ends with it
    std::exit(exit_code);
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
// The sound device's closing after a silence is a deadline too.
void wait_for_event(std::optional<Clock::time_point> deadline) {
    if (const auto close_sound = desktop->sound->maintain())
        deadline = deadline ? std::min(*deadline, *close_sound) : *close_sound;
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
    if (!named && (driver == "offscreen" || driver == "dummy")) {
        error = "no X11 or Wayland display found";
        return false;
    }
    return true;
}

std::string base_name(const char* path) {
    const std::string name = path;
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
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
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s: %s\n", the_desktop.program.c_str(), message.c_str());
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
        std::fprintf(stderr, "%s: cannot enter %s: %s\n", the_desktop.program.c_str(),
                     the_desktop.pictures.c_str(), error.message().c_str());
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
    std::fprintf(stderr, "%s: cannot open the picture %s in %s\n", desktop->program.c_str(), name,
                 desktop->pictures.c_str());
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
    the_desktop.session = core::Session("Orchard", settings.pause_when_inactive);
    the_desktop.session.set_muted(settings.mute);
    the_desktop.session.set_grab_wanted(settings.grab_mouse);
    the_desktop.sound = std::make_unique<SpeakerSound>(the_desktop.program);
    the_desktop.sound->set_volume(settings.volume);
    the_desktop.sound->set_muted(settings.mute);
    // The window's class names the program, so that a desktop finds its menu entry and icon.
    platform::set_environment_default("SDL_VIDEO_X11_WMCLASS", "orchard");
    // No input method: the game takes keys, never text (and starts without asking the session
    // bus for one).
    platform::set_environment_default("SDL_IM_MODULE", "none");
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
    the_desktop.gamepads.start();
    the_desktop.captures = std::make_unique<Captures>(the_desktop.program);
    pc::power_on();
    program.entry();
    end_process(0); // the program never comes back; were it to, the PC goes off
}

} // namespace desktop
