#pragma once
// Game controllers on the desktop: any pad SDL's controller database knows (or one the player
// describes in SDL_GAMECONTROLLERCONFIG), plugged in before the game or while it runs, each
// read through the host core's mapping.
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
    std::optional<core::KeyAction> handle(const SDL_Event& event, core::Session& session,
                                          std::uint64_t now_us);
    // A pad is plugged in.
    bool any() const { return !pads_.empty(); }
    // The pointer's column as far as the pads have steered it by now_us.
    void steer(core::Session& session, std::uint64_t now_us);

  private:
    struct Pad {
        SDL_GameController* controller;
        core::Gamepad state;
    };
    void plugged_in(int device_index);
    Pad* pad(SDL_JoystickID id);

    std::map<SDL_JoystickID, Pad> pads_;
};

} // namespace desktop
