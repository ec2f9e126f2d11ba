#pragma once
// The desktop host: the PC in a window, its speaker on the sound device, the desktop's keyboard
// and mouse as the PC's, with the options and settings of a desktop program.

#include "hosts/core/programs.hpp"

#include <string>
#include <vector>

namespace desktop {

// The program a desktop main hands over: its entry, which never returns, the names of the
// pictures it reads, by which the host finds their folder, and which program it is (its
// window's title and class, its key table).
struct Program {
    void (*entry)();
    std::vector<std::string> pictures;
    const core::ProgramIdentity& identity = core::PROGRAMS[0];
};

// Reads the command line and the settings file, opens the window, powers the PC on and runs
// the program. Gives the exit code when the program does not run: the help or the version was
// asked for (0), an option was bad (2), there is no window to run in (1).
int run(int argc, char** argv, const Program& program);

} // namespace desktop
