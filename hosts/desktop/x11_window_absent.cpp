// Where no X server lies beneath SDL (Windows): the window host reads SDL's own pointer beyond
// the window, and the window system is never lost as a connection is.
#include "hosts/desktop/x11_window.hpp"

namespace desktop {

void on_display_lost(void (*)()) {}

std::optional<PointerPlace> x11_pointer(SDL_Window*) {
    return std::nullopt;
}

std::optional<bool> x11_fullscreen(SDL_Window*) {
    return std::nullopt; // SDL's own flags say it
}

} // namespace desktop
