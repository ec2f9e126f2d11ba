// orchard-lower with a game controller that is not there: SDL's virtual joystick, driven by the
// lines of standard input, for the end-to-end test of the desktop's pads.
//   attach               plugs a pad in (once the game has opened it, the next line is read)
//   detach               unplugs it
//   press NAME           a button down, by SDL's name for it (a, b, start, back, guide, dpleft...)
//   release NAME         and up
//   axis NAME VALUE      an axis (leftx...) at -32768 to 32767
#include "flow/orchard.hpp"
#include "hosts/desktop/desktop_host.hpp"
#include "picture/photo.hpp"

#include <SDL.h>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

int device = -1;
SDL_Joystick* joystick = nullptr;

// A change reaches the game at its next look at its pads: the next line waits for that, so
// that a press and a release in a row are both seen.
template <typename Seen> void wait_until(Seen seen) {
    for (int waited = 0; !seen() && waited < 10'000; ++waited) SDL_Delay(1);
}

// A virtual pad of the usual shape: SDL maps its buttons and axes in the order of its own.
void attach() {
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    joystick = SDL_JoystickOpen(device);
    if (!joystick) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
        return;
    }
    // The game hears the pad once it has opened it as a controller: wait for that.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    wait_until([id] { return SDL_GameControllerFromInstanceID(id) != nullptr; });
}

void detach() {
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
}

void obey(const std::string& line) {
    std::istringstream words(line);
    std::string verb, name;
    int value = 0;
    words >> verb >> name >> value;
    if (verb == "attach") attach();
    if (verb == "detach") detach();
    if (verb == "press" || verb == "release") {
        const int button = SDL_GameControllerGetButtonFromString(name.c_str());
        const Uint8 state = verb == "press" ? SDL_PRESSED : SDL_RELEASED;
        SDL_JoystickSetVirtualButton(joystick, button, state);
        wait_until([button, state] { return SDL_JoystickGetButton(joystick, button) == state; });
    }
    if (verb == "axis") {
        const int axis = SDL_GameControllerGetAxisFromString(name.c_str());
        SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value));
        wait_until([axis, value] { return SDL_JoystickGetAxis(joystick, axis) == value; });
    }
}

} // namespace

int main(int argc, char** argv) {
    std::thread([] {
        for (std::string line; std::getline(std::cin, line);) obey(line);
    }).detach();
    return desktop::run(
        argc, argv,
        {ORCHARD,
         {WALLPAPERSTART, WALLPAPERINSTRUCTIONS, WALLPAPERCREDITS, WALLPAPERGAME, WALLPAPEREND}});
}
