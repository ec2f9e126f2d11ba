#pragma once
// How a program starts on its host: the host sets itself up, runs the program and ends the
// process when the program does.

namespace host {

// Runs program, which never returns, under the name given (the window's title, messages).
int run_program(const char* name, void (*program)());

} // namespace host
