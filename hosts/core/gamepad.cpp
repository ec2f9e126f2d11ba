/*
 * Turns changes of a pad into key presses and pointer columns of a Session. steer applies the
 * present push to the time since its last call, so stick, button and gone call it before they
 * change held_ or across_; otherwise the new push would count for time already past.
 */
#include "hosts/core/gamepad.hpp"

#include <algorithm>
#include <cmath>

namespace core {

std::optional<pc::KeyName> pad_letter(PadButton button) {
    switch (button) {
    case PadButton::A:
        return pc::KeyName::P;
    case PadButton::B:
        return pc::KeyName::B;
    case PadButton::X:
        return pc::KeyName::I;
    case PadButton::Y:
        return pc::KeyName::C;
    case PadButton::START:
        return pc::KeyName::H;
    case PadButton::BACK:
        return pc::KeyName::E;
    case PadButton::GUIDE:
    case PadButton::DPAD_LEFT:
    case PadButton::DPAD_RIGHT:
        break;
    }
    return std::nullopt;
}

// The range beyond the dead zone is stretched to start at 0, so the speed doesn't jump at its
// edge: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
double pad_speed(double across) {
    const double push = std::min(std::abs(across), 1.0);
    if (push <= PAD_DEAD_ZONE) return 0;
    const double speed = (push - PAD_DEAD_ZONE) / (1 - PAD_DEAD_ZONE);
    return across < 0 ? -speed : speed;
}

// Stick and D-pad add up, limited to full speed; left and right held together cancel out.
double Gamepad::push() const {
    const double dpad =
        (held(PadButton::DPAD_RIGHT) ? 1 : 0) - (held(PadButton::DPAD_LEFT) ? 1 : 0);
    return std::clamp(pad_speed(across_) + dpad, -1.0, 1.0);
}

void Gamepad::steer(Session& session, std::uint64_t pc_now_us) {
    const std::uint64_t pc_now = pc_now_us;
    const std::uint64_t since = steered_pc_us_.value_or(pc_now);
    // Brought up to date even when the pad is at rest, or the idle time would count as steering at
    // the next push.
    steered_pc_us_ = pc_now;
    const double speed = push();
    if (speed == 0 || pc_now <= since) return; // a pad at rest leaves the mouse its column
    // A column other than the one last set here was set elsewhere, so the pad goes on from it.
    // Otherwise column_ keeps its fraction: 1 ms at full speed is 0.32 columns, which rounding
    // alone would lose at every call.
    if (session.pointer_column() != set_column_) column_ = session.pointer_column();
    const double seconds = double(pc_now - since) / 1e6;
    column_ = std::clamp(column_ + speed * PAD_COLUMNS_A_SECOND * seconds, 0.0,
                         double(pc::SCREEN_WIDTH - 1));
    set_column_ = WORD(std::lround(column_));
    session.pointer_to_column(*set_column_);
}

void Gamepad::stick(double across, Session& session, std::uint64_t pc_now_us) {
    steer(session, pc_now_us); // as far as the old push took it
    across_ = across;
}

// The button must have a letter, as the empty optional is not checked: callers pass A, B, X, Y,
// START or BACK.
KeyAction Gamepad::type(PadButton button, Session& session) {
    return session.key_pressed(*pad_letter(button), pc::KeyState{}, false);
}

KeyAction Gamepad::menu_button(PadButton button, bool pressed, Session& session) {
    const bool start_and_back = held(PadButton::START) && held(PadButton::BACK);
    if (pressed) {
        if (!start_and_back || both_menu_buttons_) return KeyAction::TAKEN;
        both_menu_buttons_ = true;
        return session.key_pressed(pc::KeyName::PAUSE, pc::KeyState{}, false);
    }
    // The flag is read before it is cleared, so after a pause both releases type nothing. It
    // clears once both are up, and until then pressing one of them again doesn't pause again.
    const KeyAction action = both_menu_buttons_ ? KeyAction::TAKEN : type(button, session);
    if (!held(PadButton::START) && !held(PadButton::BACK)) both_menu_buttons_ = false;
    return action;
}

KeyAction Gamepad::button(PadButton button, bool pressed, Session& session,
                          std::uint64_t pc_now_us) {
    if (held(button) == pressed) return KeyAction::TAKEN;
    steer(session, pc_now_us); // the D-pad's change takes effect from now on
    held_[std::size_t(button)] = pressed;
    switch (button) {
    case PadButton::START:
    case PadButton::BACK:
        return menu_button(button, pressed, session);
    case PadButton::GUIDE:
        return pressed ? session.key_pressed(pc::KeyName::PAUSE, pc::KeyState{}, false)
                       : KeyAction::TAKEN;
    case PadButton::DPAD_LEFT:
    case PadButton::DPAD_RIGHT:
        return KeyAction::TAKEN;
    case PadButton::A:
    case PadButton::B:
    case PadButton::X:
    case PadButton::Y:
        break;
    }
    return pressed ? type(button, session) : KeyAction::TAKEN;
}

void Gamepad::gone(Session& session, std::uint64_t pc_now_us) {
    steer(session, pc_now_us);
    // Cleared directly, since a release through button would type the letter of a held Start or
    // Back.
    held_ = {};
    across_ = 0;
    both_menu_buttons_ = false;
}

} // namespace core
