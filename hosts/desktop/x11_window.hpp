#pragma once
// What the desktop host asks of the X server beneath SDL, when SDL's window is an X11 one.
#include <SDL.h>
#include <optional>

namespace desktop {

struct PointerPlace {
    int x, y; // in the window's coordinates, beyond its edges too
    bool operator==(const PointerPlace&) const = default;
};

// Where the desktop's pointer is, read from the X server now (SDL's own global state is only
// as fresh as the last raw motion it heard); nothing when the window is not an X11 one.
std::optional<PointerPlace> x11_pointer(SDL_Window* window);

// Whether the window is full screen as the window manager shows it (its _NET_WM_STATE): SDL
// takes a window for full screen once it has asked, though without a window manager to answer
// nothing changes on the screen. Nothing when the window is not an X11 one.
std::optional<bool> x11_fullscreen(SDL_Window* window);

// When the connection to the X server is lost (the server ended, the network went), Xlib
// calls lost, which must end the process and must not ask the window system for anything
// more; else Xlib would end it with a message of its own.
void on_display_lost(void (*lost)());

} // namespace desktop
