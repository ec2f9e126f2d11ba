#pragma once
// Which of the program's screens is up, told apart as the program tells them: each screen shows
// a picture file of its own, so the one up is the one whose picture the program asked for last.
// Opened or not: a screen whose picture is missing says "Error", and takes the same commands.
#include "pc/pc.hpp"

#include <string>
#include <vector>

namespace core {

// A screen of the program's: the picture file it shows, and the command letters it takes there
// (every character it compares a key with, in either case where it takes both).
struct ProgramScreen {
    std::string picture;
    std::string letters;
};

// The screen up in the PC, of those; nullptr while the program has asked for none of their
// pictures.
const ProgramScreen* screen_up(const pc::Hardware& pc, const std::vector<ProgramScreen>& screens);

// Every letter that any of the screens takes, each once.
std::string every_letter(const std::vector<ProgramScreen>& screens);

} // namespace core
