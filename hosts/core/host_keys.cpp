/*
 * Maps a key and its modifiers to the window's action, and an action to its help text. The tests
 * in host_key run from the particular to the general, so their order matters.
 */
#include "hosts/core/host_keys.hpp"

namespace core {

using pc::KeyName;

HostKey host_key(KeyName key, pc::KeyState s) {
    // Ctrl+F11 has to be caught before the next line takes F11 with any modifiers.
    if (key == KeyName::PAUSE || (key == KeyName::F11 && s.ctrl)) return HostKey::PAUSE;
    if (key == KeyName::F11) return HostKey::FULLSCREEN;
    if ((key == KeyName::ENTER || key == KeyName::KEYPAD_ENTER) && s.alt)
        return HostKey::FULLSCREEN;
    if (key == KeyName::F12 && s.ctrl) return HostKey::MUTE;
    if (key == KeyName::F10 && s.ctrl) return HostKey::GRAB;
    if (key == KeyName::F12 && s.alt) return HostKey::VIDEO;
    // Reached only without Ctrl or Alt.
    if (key == KeyName::F12) return s.shift ? HostKey::RECORDING : HostKey::SCREENSHOT;
    return HostKey::NONE;
}

const char* host_keys_of(HostKey key) {
    for (const HostKeyHelp& help : HOST_KEYS_HELP)
        if (help.key == key) return help.keys;
    return "";
}

} // namespace core
