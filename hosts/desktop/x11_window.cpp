#include "hosts/desktop/x11_window.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace desktop {
namespace {

void (*display_lost)() = nullptr;

int connection_lost(Display*) {
    display_lost();
    return 0; // not reached: display_lost ends the process
}

} // namespace

void on_display_lost(void (*lost)()) {
    display_lost = lost;
    XSetIOErrorHandler(connection_lost);
}

std::optional<PointerPlace> x11_pointer(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    ::Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x, &root_y,
                       &x, &y, &buttons))
        return std::nullopt; // on another screen
    return PointerPlace{x, y};
}

} // namespace desktop
