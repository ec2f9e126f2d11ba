#pragma once
// The web host: the PC in a page (page.js), its screen on a canvas, its speaker on Web Audio,
// the browser's keys, pointer, fingers and gamepads as the PC's.
#include "hosts/core/screen_up.hpp"
#include "replay/replay_file.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace web {

// Where the page writes the game its address carries, as the link spells it (base64url), before
// the program starts: a link is longer than an argument, copied onto the module's stack, may be.
inline constexpr const char* REPLAY_LINK_FILE = "/replay-link";

// The game the page's address carries, to be played back first, or why it cannot be.
struct Replay {
    std::optional<replay::Game> game;
    std::string refused; // "" when there was no game to refuse
};

// Powers the PC on. name: the program's, for the files it saves; screens: the program's, whose
// letters are the keys the page takes from the browser and whose commands it shows as buttons.
void start(std::string name, std::vector<core::ProgramScreen> screens, Replay replay);

// The PC goes off: the page offers to play again.
[[noreturn]] void finish();

// Starts and runs program, which never returns. It is called directly, not through a pointer:
// the program's waits unwind the stack through each call that leads to them, and only direct
// calls are prepared for that.
template <class Program>
[[noreturn]] void run(std::string name, std::vector<core::ProgramScreen> screens, Replay replay,
                      Program program) {
    start(std::move(name), std::move(screens), std::move(replay));
    program();
    finish(); // the program never comes back; were it to, the PC goes off
}

} // namespace web
