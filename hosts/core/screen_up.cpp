/*
 * Finds the screen whose picture name equals the one last opened in the PC, and gathers the
 * letters of a list of screens.
 */
#include "hosts/core/screen_up.hpp"

#include <algorithm>

namespace core {

const ProgramScreen* screen_up(const pc::Hardware& pc, const std::vector<ProgramScreen>& screens) {
    const auto up = std::find_if(screens.begin(), screens.end(), [&pc](const ProgramScreen& s) {
        return s.picture == pc.opened_last.data();
    });
    // Points into the caller's vector, so it holds only while that vector is alive and unchanged.
    return up == screens.end() ? nullptr : &*up;
}

// Keeps the order of first appearance: "ab" and "bc" give "abc".
std::string every_letter(const std::vector<ProgramScreen>& screens) {
    std::string letters;
    for (const ProgramScreen& screen : screens)
        for (const char letter : screen.letters)
            if (letters.find(letter) == std::string::npos) letters += letter;
    return letters;
}

} // namespace core
