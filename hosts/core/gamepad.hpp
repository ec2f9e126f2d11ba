#pragma once
// A game controller as the player's hands, whatever reads it (SDL on the desktop, the browser's
// Gamepad API on a page): the left stick and the D-pad steer the pointer's column, as the mouse
// does, and the buttons type the command letters as keys would, lowercase, which both key
// tables take.
//
//   A p (play)   B b (back)   X i (instructions)   Y c (credits)   Start h (home)   Back e (exit)
//   Guide, or Start and Back together: pause and resume, as the Pause key.
//
// Start and Back type their letters as they are let go, so that pressing both for the pause
// types neither (Back alone would leave the game). Every other button acts as it goes down.
//
// The column moves on the PC's clock, so that a pause stops it and a test on a virtual clock
// knows it to the pixel: a host tells the pad what its parts do as they change and asks it to
// steer before it gives the program the column.
#include "hosts/core/session.hpp"
#include "pc/keyboard_table.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace core {

// The parts of a pad the game uses, by their place on a pad of the usual shape.
enum class PadButton : std::uint8_t {
    A, // the lowest of the four on the right
    B, // the right one
    X, // the left one
    Y, // the top one
    BACK,
    GUIDE,
    START,
    DPAD_LEFT,
    DPAD_RIGHT,
};
inline constexpr std::size_t PAD_BUTTONS = 9;

// A push of the stick less than this share of its travel steers nothing: a stick at rest is
// rarely at its very centre.
inline constexpr double PAD_DEAD_ZONE = 0.2;
// Columns a second at full push (the D-pad's only speed): edge to edge in about a second.
// Between the dead zone and full push the speed rises in proportion.
inline constexpr double PAD_COLUMNS_A_SECOND = 320;

// The key a button types, for those that type a command letter.
std::optional<pc::KeyName> pad_letter(PadButton button);

// The share of full speed a stick pushed across this far steers at (-1 full left to 1 full
// right), negative to the left.
double pad_speed(double across);

class Gamepad {
  public:
    // A button pressed or let go at pc_now_us (the PC's clock): what the host then does, as for a
    // key (TAKEN when nothing shows). The same state twice in a row is nothing new.
    KeyAction button(PadButton button, bool pressed, Session& session, std::uint64_t pc_now_us);
    // The stick pushed across, -1 full left to 1 full right.
    void stick(double across, Session& session, std::uint64_t pc_now_us);
    // Moves the pointer's column as far as the pad has steered it by pc_now_us. A mouse that
    // moved meanwhile is where the pad goes on from.
    void steer(Session& session, std::uint64_t pc_now_us);
    // The pad is gone: whatever it held is let go, typing nothing.
    void gone(Session& session, std::uint64_t pc_now_us);

  private:
    double push() const; // the share of full speed, -1 to 1
    bool held(PadButton button) const { return held_[std::size_t(button)]; }
    KeyAction type(PadButton button, Session& session);
    KeyAction menu_button(PadButton button, bool pressed, Session& session);

    std::array<bool, PAD_BUTTONS> held_{};
    double across_ = 0;
    bool both_menu_buttons_ = false; // Start and Back were held together since both were up
    std::optional<std::uint64_t> steered_pc_us_; // when the column was last brought up to date
    double column_ = 0;                          // where the pad has it, with its fraction
    std::optional<WORD> set_column_;             // the column it last gave the session
};

} // namespace core
