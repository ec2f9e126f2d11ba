#pragma once
// The window's pixels on a Wayland display, handed to the compositor in shared memory. SDL 2.26
// gives a Wayland window no surface of its own to draw into, only one over a renderer, which on
// a machine without a graphics card is a 3D pipeline emulated at great cost (about 100 MB and
// several times the processor of X11's surface).
#include <SDL.h>
#include <memory>
#include <string>

namespace desktop {

// Whether the window's connection to its Wayland compositor is lost (the compositor ended, the
// connection was cut): SDL says that as a close. False on any other window system.
bool wayland_display_lost(SDL_Window* window);

class WaylandCanvas {
  public:
    // Nothing when the window is not a Wayland one, or its compositor lends no shared memory
    // (with why in error).
    static std::unique_ptr<WaylandCanvas> open(SDL_Window* window, std::string& error);
    virtual ~WaylandCanvas() = default;
    // The pixels to draw into, at the window's size in pixels (twice its size on a screen
    // scaled 2x), made anew when that changes; null when they cannot be had.
    virtual SDL_Surface* surface() = 0;
    // Hands the parts of the surface drawn to the compositor.
    virtual void present(const SDL_Rect* parts, int count) = 0;
};

} // namespace desktop
