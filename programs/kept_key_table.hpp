#pragma once
// The program's key table a kept game was played with, for the mains that play one again.
#include "flow/keys.hpp"
#include "hosts/core/programs.hpp" // (the key tables a kept game names)

inline const KEYTABLE& kept_key_table(replay::KeyTable table) {
    return table == replay::KeyTable::LOWER_CASE ? LOWERCASEKEYS : EITHERCASEKEYS;
}
