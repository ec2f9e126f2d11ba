#pragma once
// The desktop host: the PC in a window, its speaker on the sound device, the desktop's keyboard
// and mouse as the PC's.

namespace desktop {

// Opens the window and the sound device, powers the PC on and runs program, which never
// returns, under the name given (the window's title, messages). Gives the exit code when there
// is no window to run in.
int run(const char* name, void (*program)());

} // namespace desktop
