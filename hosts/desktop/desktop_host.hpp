#pragma once
// The desktop host: the PC in a window, its speaker on the sound device, the desktop's keyboard
// and mouse as the PC's, with the options and settings of a desktop program.

namespace desktop {

// Reads the command line and the settings file, opens the window, powers the PC on and runs
// program, which never returns. Gives the exit code when the program does not run: the help or
// the version was asked for (0), an option was bad (2), there is no window to run in (1).
int run(int argc, char** argv, void (*program)());

} // namespace desktop
