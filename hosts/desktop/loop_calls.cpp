// What the window loop asks of the desktop: SDL's clock and event wait, the window's picture,
// the sound device, the title and the notice, the games kept, the end.
#include "hosts/core/window.hpp"

#include "hosts/core/window_loop.hpp"
#include "hosts/desktop/desktop.hpp"

#include <chrono>
#include <ctime>

namespace window {

using desktop::desktop;

std::uint64_t now_us() {
    return desktop::now_us();
}

void wait(std::optional<std::uint64_t> until_us) {
    desktop::wait_for_events(until_us);
}

void show(const pc::Hardware& pc, const screen::Boxes& changed, std::uint64_t pc_now_us) {
    desktop->view.show(capture::frame_of(pc), changed);
    desktop->captures->showing(desktop->view.shown(), pc_now_us);
    if (desktop->films)
        desktop->films->shown(desktop->view.shown(), std::int64_t(pc_now_us),
                              std::int64_t(core::game_began_us()));
    if (desktop->captures->recording() != core::session().recording()) desktop::show_state();
}

// The sound device plays it as heard; a recording and a film have it whether heard or muted.
void speaker(const speaker::Switch& change) {
    desktop->sound->switched(change);
    const auto at_us = std::int64_t(change.pc_us);
    desktop->captures->speaker(change.sounding, change.hertz, at_us);
    if (desktop->films) desktop->films->speaker(change.sounding, change.hertz, at_us);
}

void sound(const speaker::Level& level) {
    desktop->sound->set(level);
}

void state_changed() {
    if (desktop->films && desktop->replaying && !core::session().replaying()) // played to its end
        desktop->films->game_ended(std::int64_t(core::pc_now_us()));
    desktop->replaying = core::session().replaying();
    desktop::show_state();
}

void notice_changed(const std::optional<std::string>& text) {
    if (!desktop->ending && desktop->view.window()) desktop->view.set_notice(text);
}

// While the window has the keyboard, the pointer steers beyond the window too: out of it the
// window hears no motion, so the desktop's pointer is read (the nearest edge's column beyond
// the picture). Read only while it is out, as the program reads the mouse, and followed only
// when it moved, so that a pad steers while the mouse lies still.
void pointer_wanted() {
    SDL_Window* window = desktop->view.window();
    const bool focused = SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS;
    if (SDL_GetRelativeMouseMode() || SDL_GetMouseFocus() == window || !focused) return;
    std::optional<desktop::PointerPlace> place = desktop::x11_pointer(window);
    if (!place) { // another window system: as fresh as SDL knows it
        int x = 0, y = 0, left = 0, top = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window, &left, &top);
        place = desktop::PointerPlace{x - left, y - top};
    }
    if (place == desktop->outside) return;
    desktop->outside = place;
    core::session().pointer_at(place->x + 0.5, place->y + 0.5, desktop->view.window_letterbox());
}

void tell(const std::string& message) {
    desktop::tell(message); // on standard error too
}

void game_over(const replay::Game& game) {
    if (desktop->films) desktop->films->game_ended(std::int64_t(core::pc_now_us()));
    desktop::tell(desktop->replays->keep(game, std::time(nullptr)));
}

void picture_missing(const char* name) {
    if (!desktop->reported.insert(name).second) return;
    desktop::tell(std::string("cannot open the picture ") + name + " in " +
                  desktop->pictures.string());
}

void end(int exit_code) {
    desktop::end_process(exit_code);
}

} // namespace window
