#pragma once
// Puts every record and buffer of the program back as it is when the program is loaded, so that
// one process can run the program more than once (the tests and tools do; the program never
// calls it).
void load_program_data();
