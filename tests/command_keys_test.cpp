// The keys the window keeps and the program's letters.
#include "hosts/core/command_keys.hpp"
#include "support/key_states.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pc::KeyName;
using namespace test_keys;

// A window keeps its own keys and the keys the program acts on, by character or, for an
// extended key, by scan code; every other key is left to the platform (a browser's reload,
// zoom, find, focus keys).
TEST(CommandKeys, TheWindowKeepsOnlyItsKeysAndTheProgramsLetters) {
    constexpr pc::KeyState CAPS{false, false, false, true, false};
    constexpr pc::KeyState CTRL_SHIFT{true, true, false, false, false};
    const std::string either = "pPiIcCEebBhH", lower = "picebh";
    struct Case {
        KeyName key;
        pc::KeyState state;
        bool either, lower;
    } const cases[] = {
        {KeyName::P, NO_KEYS, true, true},
        {KeyName::P, SHIFT, true, false}, // P: the lowercase program ignores it
        {KeyName::P, CAPS, true, false},
        {KeyName::X, NO_KEYS, false, false},
        {KeyName::DOWN, NO_KEYS, true, false},    // scan code 50h, 'P'
        {KeyName::PAGE_UP, NO_KEYS, true, false}, // 49h, 'I'
        {KeyName::F5, CTRL, true, true},          // 62h, 'b'
        {KeyName::F5, NO_KEYS, false, false},     // 3Fh: reload
        {KeyName::R, CTRL, false, false},
        {KeyName::EQUALS, CTRL, false, false},
        {KeyName::MINUS, CTRL, false, false},
        {KeyName::DIGIT_0, CTRL, false, false},
        {KeyName::F, CTRL, false, false},
        {KeyName::P, CTRL, false, false},
        {KeyName::S, CTRL, false, false},
        {KeyName::D, CTRL, false, false},
        {KeyName::L, CTRL, false, false},
        {KeyName::I, CTRL_SHIFT, false, false},
        {KeyName::LEFT, ALT, false, false},
        {KeyName::BACKSPACE, NO_KEYS, false, false},
        {KeyName::TAB, NO_KEYS, false, false},
        {KeyName::ESCAPE, NO_KEYS, false, false},
        {KeyName::ENTER, NO_KEYS, false, false},
        {KeyName::SPACE, NO_KEYS, false, false},
        {KeyName::F1, NO_KEYS, false, false},
        {KeyName::F3, NO_KEYS, false, false},
        {KeyName::F6, NO_KEYS, false, false},
        {KeyName::F11, NO_KEYS, true, true}, // the window's own keys
        {KeyName::F11, CTRL, true, true},
        {KeyName::F12, NO_KEYS, true, true},
        {KeyName::F12, SHIFT, true, true},
        {KeyName::F12, CTRL, true, true},
        {KeyName::PAUSE, NO_KEYS, true, true},
        {KeyName::ENTER, ALT, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        EXPECT_EQ(core::keeps_key(c.key, c.state, either), c.either);
        EXPECT_EQ(core::keeps_key(c.key, c.state, lower), c.lower);
    }
}

} // namespace
