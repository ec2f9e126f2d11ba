// The program's main source. ORCHARD_KEYTABLE, the one build setting, names the key table:
// EITHERCASEKEYS for orchard, LOWERCASEKEYS for orchard-lower.
#include "flow/orchard.hpp"

#include "flow/start.hpp"

#ifndef ORCHARD_KEYTABLE
#define ORCHARD_KEYTABLE EITHERCASEKEYS
#endif

void ORCHARD() {
    START(ORCHARD_KEYTABLE);
}
