// The desktop's events, turned into the window loop's calls: keys, the mouse, the window's
// changes, game controllers, the end. Waiting costs nothing: it blocks in SDL's event wait
// until an event or the moment it waits for.
#include "hosts/core/window_loop.hpp"
#include "hosts/desktop/desktop.hpp"
#include "hosts/desktop/key_table.hpp"
#include "hosts/desktop/wayland_canvas.hpp"

#include <algorithm>
#include <chrono>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

bool has_focus() {
    return SDL_GetWindowFlags(desktop->view.window()) & SDL_WINDOW_INPUT_FOCUS;
}

// The mouse grab holds while the game runs in the window with the keyboard: the pointer is
// hidden and held in the window, its motions move the bucket. Let go, the desktop's pointer
// comes back where the game's was.
void apply_grab() {
    const core::Session& session = core::session();
    const bool grab = session.grabbing() && has_focus();
    if (grab == bool(SDL_GetRelativeMouseMode())) return;
    SDL_SetRelativeMouseMode(grab ? SDL_TRUE : SDL_FALSE);
    if (!grab)
        SDL_WarpMouseInWindow(desktop->view.window(), int(session.pointer_x()),
                              int(session.pointer_y()));
}

// What a key or a pad's button did that is the window's to do (the loop did its part).
void act(core::KeyAction action) {
    switch (action) {
    case core::KeyAction::FULLSCREEN:
        if (!desktop->fullscreen_when_asked) {
            note_fullscreen();
            desktop->fullscreen_when_asked = desktop->fullscreen;
        }
        desktop->view.toggle_fullscreen(
            {desktop->window.normal().width, desktop->window.normal().height});
        window_state_changed();
        break;
    case core::KeyAction::SCREENSHOT:
        desktop->captures->screenshot(desktop->view.shown());
        break;
    case core::KeyAction::RECORDING:
        desktop->captures->toggle_recording(desktop->view.shown(), core::pc_now_us());
        show_state();
        break;
    case core::KeyAction::VIDEO:
        tell(desktop->films->save(captures_folder(), desktop->program, std::time(nullptr)));
        break;
    case core::KeyAction::GRAB_CHANGED:
        apply_grab();
        break;
    case core::KeyAction::PAUSE_CHANGED: // the loop told the window to show it
    case core::KeyAction::MUTE_CHANGED:
    case core::KeyAction::NOT_OURS:
    case core::KeyAction::TYPED:
    case core::KeyAction::TAKEN:
        break;
    }
}

void key_pressed(const SDL_KeyboardEvent& event) {
    const std::optional<pc::KeyName> name = key_name(event.keysym.sym);
    if (!name) return;
    // SDL stamps an event in milliseconds since it started, when it reads it from the system.
    const std::uint64_t age_us = std::uint64_t(SDL_GetTicks() - event.timestamp) * 1000;
    const std::uint64_t now = now_us();
    act(core::key_pressed(*name, key_state(event.keysym.mod), event.repeat != 0,
                          now > age_us ? now - age_us : 0));
}

void key_released(const SDL_KeyboardEvent& event) {
    if (const std::optional<pc::KeyName> name = key_name(event.keysym.sym))
        core::key_released(*name);
}

void window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        desktop->view.redraw();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        desktop->window.resized({event.data1, event.data2}, now_us());
        note_fullscreen(); // a window manager resizes a window it shows full screen
        desktop->view.redraw();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        window_state_changed();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        core::pause_event(core::PauseEvent::HIDDEN);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        window_state_changed();
        core::pause_event(core::PauseEvent::SHOWN);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        core::pause_event(core::PauseEvent::SHOWN);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        core::pause_event(core::PauseEvent::FOCUS_LOST);
        apply_grab();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        core::pause_event(core::PauseEvent::FOCUS_GAINED);
        apply_grab();
        break;
    default:
        break;
    }
}

void mouse_moved(const SDL_MouseMotionEvent& motion) {
    desktop->outside.reset();
    if (SDL_GetRelativeMouseMode())
        core::session().pointer_moved_by(motion.xrel, motion.yrel,
                                         desktop->view.window_letterbox());
    else
        core::session().pointer_at(motion.x + 0.5, motion.y + 0.5,
                                   desktop->view.window_letterbox());
}

void handle(const SDL_Event& event) {
    if (event.type == desktop->end_event && event.type != 0) ended_by_signal(event.user);
    switch (event.type) {
    case SDL_QUIT: // the window was closed: the PC is switched off
        // SDL's Wayland driver says a lost connection to the compositor as a close.
        if (wayland_display_lost(desktop->view.window())) display_lost();
        end_process(0);
    case SDL_KEYDOWN:
        key_pressed(event.key);
        break;
    case SDL_KEYUP:
        key_released(event.key);
        break;
    case SDL_MOUSEMOTION:
        mouse_moved(event.motion);
        break;
    case SDL_WINDOWEVENT:
        window_event(event.window);
        break;
    default:
        if (const auto action = desktop->gamepads.handle(event)) act(*action);
        break;
    }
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

// Handles every event that has come; false when none had.
bool handle_pending_events() {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event)) {
        handle(event);
        any = true;
    }
    return any;
}

} // namespace

void show_state() {
    core::Session& session = core::session();
    session.set_recording(desktop->captures && desktop->captures->recording());
    // The picture first, the title after it: whoever reads the title finds the picture as it says.
    desktop->view.set_dimmed(session.paused());
    desktop->view.set_recording_sign(session.recording());
    desktop->view.set_title(session.title());
    apply_grab();
}

void window_state_changed() {
    desktop->window.state(desktop->view.fullscreen(), desktop->view.maximised(), now_us());
    note_fullscreen();
}

// What SDL's flags say is what was asked for; the window manager says what came of it.
void note_fullscreen() {
    desktop->fullscreen =
        x11_fullscreen(desktop->view.window()).value_or(desktop->view.fullscreen());
}

void wait_for_events(std::optional<std::uint64_t> until_us) {
    // What the first picture on the screen need not wait for is done here, once it is shown:
    // SDL's search for the pads takes a few milliseconds, the window's icon, smallest size and
    // hidden pointer about two.
    desktop->view.finish_opening();
    desktop->gamepads.start();
    // What came in one batch (a remote desktop's keys, a macro pad's) is handed over whole, and
    // the loop looks at what it did before anything is waited for.
    const bool handed = handle_pending_events();
    std::optional<Clock::time_point> deadline;
    if (until_us) deadline = Clock::time_point(std::chrono::microseconds(*until_us));
    if (!handed) wait_until(deadline);
}

} // namespace desktop
