// The modifier keys held with a key, as the tests of the window's keys hand them over.
#pragma once
#include "pc/keyboard_table.hpp"

namespace test_keys {
constexpr pc::KeyState NO_KEYS{};
constexpr pc::KeyState CTRL{false, true, false, false, false};
constexpr pc::KeyState SHIFT{true, false, false, false, false};
constexpr pc::KeyState ALT{false, false, true, false, false};
} // namespace test_keys
