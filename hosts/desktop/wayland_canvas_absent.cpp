#include "hosts/desktop/wayland_canvas.hpp"

namespace desktop {

// Built without Wayland's client library: a Wayland window is drawn through a renderer.
std::unique_ptr<WaylandCanvas> WaylandCanvas::open(SDL_Window*, std::string&) {
    return nullptr;
}

} // namespace desktop
