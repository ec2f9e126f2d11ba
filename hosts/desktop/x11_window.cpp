/*
 * Goes past SDL to Xlib, on the display and window SDL itself holds: two queries that wait for the
 * server's answer, and a process-wide handler for a lost connection.
 */
#include "hosts/desktop/x11_window.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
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
    // Stored before the handler is installed, so that the handler finds it set.
    display_lost = lost;
    XSetIOErrorHandler(connection_lost);
}

std::optional<PointerPlace> x11_pointer(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of info to fill, and fails without it.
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

std::optional<bool> x11_fullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 atoms and leaves the property in place; a failed read counts as not full
    // screen.
    if (XGetWindowProperty(display, info.info.x11.window, state, 0, 64, False, XA_ATOM, &type,
                           &format, &count, &left, &data) != Success)
        return false;
    bool found = false;
    // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, hence the cast to
    // Atom. A window without the property gives format 0, so false.
    if (data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            found |= reinterpret_cast<const Atom*>(data)[i] == fullscreen;
    if (data) XFree(data);
    return found;
}

} // namespace desktop
