#pragma once
// Runs the whole program on the scripted host and reads what it left on the screen.
#include "flow/keys.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "pc/pc.hpp"

#include <string>

namespace orchard_test {

// Loads the program afresh and runs it with the key table until the script ends it.
scripted::Outcome run_orchard(const scripted::Script& script,
                              const KEYTABLE& table = EITHERCASEKEYS);

// Shorthand: a run that only types keys.
scripted::Outcome type_keys(const std::string& keys, const KEYTABLE& table = EITHERCASEKEYS);

BYTE pixel(int x, int y);
BYTE pixel(const pc::Hardware& pc, int x, int y);

// The characters on one text row, read back from the screen through the font ('?' for a cell
// that shows no character in colour 15 on colour 0).
std::string text_row(const pc::Hardware& pc, int row, int first_column, int columns);
std::string text_row(int row, int first_column, int columns);

} // namespace orchard_test
