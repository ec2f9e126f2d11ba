/*
 * Runs the program under the scripted host and reads pixels and text back from video memory. The
 * program's data is loaded before START on each run, and the readers that take no machine use
 * pc::the_pc().
 */
#include "support/run_orchard.hpp"

#include "flow/start.hpp"
#include "tools/program_data.hpp"
#include "tools/screen_reading.hpp"

namespace orchard_test {

scripted::Outcome run_orchard(const scripted::Script& script, const KEYTABLE& table) {
    return scripted::run(script, [&table] {
        load_program_data();
        START(table);
    });
}

scripted::Outcome type_keys(const std::string& keys, const KEYTABLE& table) {
    scripted::Script script;
    script.keys = keys;
    return run_orchard(script, table);
}

BYTE pixel(const pc::Hardware& pc, int x, int y) {
    // Rows lie one after another, 320 bytes each: x 5, y 2 is byte 645.
    return pc.video[std::size_t(y) * pc::SCREEN_WIDTH + std::size_t(x)];
}
BYTE pixel(int x, int y) {
    return pixel(pc::the_pc(), x, y);
}

std::string text_row(const pc::Hardware& pc, int row, int first_column, int columns) {
    return seen::text(pc, row, first_column, columns);
}
std::string text_row(int row, int first_column, int columns) {
    return text_row(pc::the_pc(), row, first_column, columns);
}

} // namespace orchard_test
