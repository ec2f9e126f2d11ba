// The program's entry. ORCHARD_KEYTABLE, the one build setting, names the key table.
#include "flow/screens.hpp"
#include "machine/host_main.hpp"

#ifndef ORCHARD_KEYTABLE
#define ORCHARD_KEYTABLE EITHERCASEKEYS
#endif

int main(int argc, char** argv) {
    return host::run_program(argc > 0 ? argv[0] : "orchard", [] { START(ORCHARD_KEYTABLE); });
}
