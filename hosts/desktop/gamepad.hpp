#pragma once
// Game controllers on the desktop: any pad SDL's controller database knows (or one the player
// describes in SDL_GAMECONTROLLERCONFIG), plugged in before the game or while it runs, each
// handed to the window loop, which steers and types with it.
#include "hosts/core/gamepad.hpp"
#include "hosts/core/session.hpp"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <optional>

namespace desktop {

class Gamepads {
  public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game controllers, unless started already: the pads there now arrive as
    // events, as later ones do.
    // From then on SDL looks for a pad plugged in every three seconds, even while the game
    // waits for a key or stands still (the one wake-up it costs). Without them the game plays
    // on with the keyboard and mouse.
    void start();
    // A pad's event (plugged in, unplugged, a button, the stick): what the host then does, as
    // for a key; nothing for any other event.
    std::optional<core::KeyAction> handle(const SDL_Event& event);
    // A pad is plugged in.
    bool any() const { return !pads_.empty(); }

  private:
    void plugged_in(int device_index);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

} // namespace desktop
