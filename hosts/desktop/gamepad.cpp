#include "hosts/desktop/gamepad.hpp"

#include <algorithm>

namespace desktop {
namespace {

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
    return std::clamp(double(value) / SDL_JOYSTICK_AXIS_MAX, -1.0, 1.0);
}

} // namespace

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void Gamepads::start() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::plugged_in(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!pads_.emplace(id, Pad{controller, {}}).second)
        SDL_GameControllerClose(controller); // already open: SDL counts each open
}

Gamepads::Pad* Gamepads::pad(SDL_JoystickID id) {
    const auto found = pads_.find(id);
    return found == pads_.end() ? nullptr : &found->second;
}

std::optional<core::KeyAction> Gamepads::handle(const SDL_Event& event, core::Session& session,
                                                std::uint64_t now_us) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        plugged_in(event.cdevice.which);
        return core::KeyAction::TAKEN;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (Pad* gone = pad(event.cdevice.which)) {
            gone->state.gone(session, now_us);
            SDL_GameControllerClose(gone->controller);
            pads_.erase(event.cdevice.which);
        }
        return core::KeyAction::TAKEN;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* from = pad(event.cbutton.which);
        const std::optional<core::PadButton> button = pad_button(event.cbutton.button);
        if (!from || !button) return core::KeyAction::TAKEN;
        return from->state.button(*button, event.cbutton.state == SDL_PRESSED, session, now_us);
    }
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* from = pad(event.caxis.which);
            from && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            from->state.stick(across(event.caxis.value), session, now_us);
        return core::KeyAction::TAKEN;
    default:
        return std::nullopt;
    }
}

void Gamepads::steer(core::Session& session, std::uint64_t now_us) {
    for (auto& [id, pad] : pads_) pad.state.steer(session, now_us);
}

} // namespace desktop
