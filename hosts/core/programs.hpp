#pragma once
// The two programs, declared once: each one's name, the title its window or page shows, the
// class a desktop knows its windows by, and its key table. Every host and page reads them here.
#include "replay/replay_file.hpp"

#include <string>
#include <string_view>

namespace core {

struct ProgramIdentity {
    const char* name;         // as its file and its captures are named
    const char* title;        // the window's or the page's own words
    const char* window_class; // by which a desktop finds its menu entry and icon
    replay::KeyTable key_table;
};

inline constexpr ProgramIdentity PROGRAMS[] = {
    {"orchard", "Orchard", "orchard", replay::KeyTable::EITHER_CASE},
    {"orchard-lower", "Orchard (lowercase letters only)", "orchard-lower",
     replay::KeyTable::LOWER_CASE},
};

// The program of that name; orchard's for any other.
constexpr const ProgramIdentity& program_named(std::string_view name) {
    for (const ProgramIdentity& program : PROGRAMS)
        if (name == program.name) return program;
    return PROGRAMS[0];
}

// The program of that key table.
constexpr const ProgramIdentity& program_of(replay::KeyTable key_table) {
    return key_table == replay::KeyTable::LOWER_CASE ? PROGRAMS[1] : PROGRAMS[0];
}

} // namespace core
