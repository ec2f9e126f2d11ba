/*
 * Turns SDL's controller events into calls on the window loop in core. A plugged-in event opens
 * the pad and files it in pads_ under its instance id. Button and stick events are passed on only
 * for ids found there, and an unplugged event takes the entry out again. A pad's events are
 * answered even when nothing comes of them; any other event gives nothing.
 */
#include "hosts/desktop/gamepad.hpp"

#include "hosts/core/window_loop.hpp"

#include <algorithm>

namespace desktop {
namespace {

// Shoulder buttons, stick clicks and DPAD up and down give nothing, and handle() then takes the
// event without passing it on.
std::optional<core::PadButton> pad_button(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return core::PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return core::PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return core::PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return core::PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return core::PadButton::BACK;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return core::PadButton::GUIDE;
    case SDL_CONTROLLER_BUTTON_START:
        return core::PadButton::START;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return core::PadButton::DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return core::PadButton::DPAD_RIGHT;
    default:
        return std::nullopt;
    }
}

// SDL's axis, -32768 to 32767, as the share of a full push either way.
double across(Sint16 value) {
    // The negative side reaches one step further: -32768 / 32767 is just below -1, so the clamp
    // brings it to -1.0.
    return std::clamp(double(value) / SDL_JOYSTICK_AXIS_MAX, -1.0, 1.0);
}

} // namespace

Gamepads::~Gamepads() {
    for (auto& [id, controller] : pads_) SDL_GameControllerClose(controller);
}

void Gamepads::start() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::plugged_in(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    // The device index serves only to open the pad; later events name it by its instance id, hence
    // the map's key.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!pads_.emplace(id, controller).second)
        SDL_GameControllerClose(controller); // already open: SDL counts each open
}

std::optional<core::KeyAction> Gamepads::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, while in every other pad event it is the instance id.
        plugged_in(event.cdevice.which);
        return core::KeyAction::TAKEN;
    case SDL_CONTROLLERDEVICEREMOVED: // for every joystick: only a pad of ours is let go
        if (const auto gone = pads_.find(event.cdevice.which); gone != pads_.end()) {
            // The loop is told first, while the entry still holds the id; erase makes gone
            // invalid.
            core::pad_gone(gone->first);
            SDL_GameControllerClose(gone->second);
            pads_.erase(gone);
        }
        return core::KeyAction::TAKEN;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const std::optional<core::PadButton> button = pad_button(event.cbutton.button);
        if (!pads_.contains(event.cbutton.which) || !button) return core::KeyAction::TAKEN;
        return core::pad_button(event.cbutton.which, *button, event.cbutton.state == SDL_PRESSED);
    }
    case SDL_CONTROLLERAXISMOTION:
        // Only the left stick's sideways axis steers; other axes are taken and dropped.
        if (pads_.contains(event.caxis.which) && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            core::pad_stick(event.caxis.which, across(event.caxis.value));
        return core::KeyAction::TAKEN;
    default:
        return std::nullopt;
    }
}

} // namespace desktop
