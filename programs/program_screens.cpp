#include "programs/program_screens.hpp"

#include "picture/photo.hpp"

#include <string>

namespace {

std::string letters_of(const COMMANDKEYS& commands) {
    std::string letters;
    for (WORD i = 0; i < commands.count; ++i) letters += char(commands.keys[i].key);
    return letters;
}

} // namespace

// As flow/screens.cpp and flow/game.cpp show each picture and wait for its keys.
std::vector<core::ProgramScreen> program_screens(const KEYTABLE& table) {
    return {{WALLPAPERSTART, letters_of(table.home)},
            {WALLPAPERINSTRUCTIONS, letters_of(table.back)},
            {WALLPAPERCREDITS, letters_of(table.back)},
            {WALLPAPERGAME, ""},
            {WALLPAPEREND, letters_of(table.endtohome)}};
}
