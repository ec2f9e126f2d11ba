// The desktop host: the PC in a window, its speaker on the sound device, the desktop's
// keyboard and mouse as the PC's. Waiting costs nothing: a key wait blocks in the event wait,
// and a poll of a clock that has not moved sleeps until its next step.
#include "hosts/desktop/desktop_host.hpp"
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/key_table.hpp"
#include "hosts/desktop/screen_view.hpp"
#include "hosts/desktop/speaker_sound.hpp"
#include "pc/host.hpp"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace desktop {
namespace {

struct Desktop {
    std::string program;
    ScreenView view;
    SpeakerSound sound;
    std::unique_ptr<Captures> captures;
    WORD column = pc::SCREEN_WIDTH / 2, row = pc::SCREEN_HEIGHT / 2;
};

// The one desktop of this process. It is never destroyed: it lives as long as the process,
// and no destructor may touch the window system as the process ends (the display may be gone).
Desktop* desktop = nullptr;

[[noreturn]] void end_process(int exit_code) {
    desktop->captures->finish();
    SDL_Quit();
    std::exit(exit_code);
}

void present_if_changed() {
    pc::Machine& pc = pc::the_pc();
    if (!pc.screen_changed) return;
    pc.screen_changed = false;
    desktop->view.show(capture::frame_of(pc));
    desktop->captures->showing(desktop->view.shown());
}

void key_pressed(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const Uint16 modifiers = event.keysym.mod;
    switch (host_key(key, modifiers)) {
    case HostKey::FULLSCREEN:
        if (!event.repeat) desktop->view.toggle_fullscreen();
        return;
    case HostKey::SCREENSHOT:
        if (!event.repeat) desktop->captures->screenshot(desktop->view.shown());
        return;
    case HostKey::RECORDING:
        if (!event.repeat) desktop->captures->toggle_recording(desktop->view.shown());
        return;
    case HostKey::NONE:
        break;
    }
    if (const std::optional<pc::Key> typed = dos_key(key, modifiers)) pc::type_key(*typed);
}

void handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        end_process(0); // the window was closed: the PC is switched off
    case SDL_KEYDOWN:
        key_pressed(event.key);
        break;
    case SDL_MOUSEMOTION: {
        const Letterbox box = desktop->view.window_letterbox();
        desktop->column = pointer_column(event.motion.x, box);
        desktop->row = pointer_row(event.motion.y, box);
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            desktop->view.redraw();
        break;
    default:
        break;
    }
}

void handle_pending_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

// SDL falls back on a video driver that draws into memory when it finds no display; unless
// asked for by name, that is no display at all.
bool has_display(std::string& error) {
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

} // namespace
} // namespace desktop

namespace host {

using desktop::desktop;

std::uint64_t time_of_day_us() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const std::uint64_t seconds =
        std::uint64_t((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
    return (seconds * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000) % DAY_US;
}

void idle(std::uint64_t us) {
    desktop::present_if_changed();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(us);
    for (;;) {
        desktop::handle_pending_events();
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int((left.count() + 999) / 1000))) desktop::handle(event);
    }
}

void wait_for_key() {
    desktop::present_if_changed();
    SDL_Event event;
    if (SDL_WaitEvent(&event)) desktop::handle(event);
    desktop::handle_pending_events();
}

WORD pointer_column() {
    return desktop->column;
}

WORD pointer_row() {
    return desktop->row;
}

void speaker_changed(const pc::Tone& tone) {
    desktop->sound.set(tone);
}

void terminate(BYTE exit_code) {
    desktop::end_process(exit_code);
}

} // namespace host

namespace desktop {

int run(const char* name, void (*program)()) {
    desktop = new desktop::Desktop;
    desktop::Desktop& the_desktop = *desktop;
    the_desktop.program = desktop::base_name(name);
    std::string error;
    if (!desktop::has_display(error) || !the_desktop.view.open(the_desktop.program, error)) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", the_desktop.program.c_str(),
                     error.c_str());
        SDL_Quit();
        return 1;
    }
    the_desktop.captures = std::make_unique<desktop::Captures>(the_desktop.program);
    the_desktop.sound.open(the_desktop.program.c_str());
    pc::power_on();
    program();
    end_process(0); // the program never comes back; were it to, the PC goes off
}

} // namespace desktop
