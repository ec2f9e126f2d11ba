/*
 * Asks first whether the key is the window's own, then whether what the BIOS would type for it is
 * a command letter.
 */
#include "hosts/core/command_keys.hpp"

#include "hosts/core/host_keys.hpp"

#include <optional>

namespace core {

bool keeps_key(pc::KeyName key, pc::KeyState state, std::string_view letters) {
    if (host_key(key, state) != HostKey::NONE) return true;
    const std::optional<pc::Key> typed = pc::bios_key(key, state);
    if (!typed) return false;
    // A scan code of 80 matches 'P', whose character code is also 80.
    const char compared = char(typed->character != 0 ? typed->character : typed->scan);
    return letters.find(compared) != std::string_view::npos;
}

} // namespace core
