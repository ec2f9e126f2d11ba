#pragma once
// The keys a window keeps for itself. The BIOS service the program reads never delivers them,
// so the program loses nothing: F11 and Alt+Enter (full screen), Pause and Ctrl+F11 (pause),
// Ctrl+F12 (sound off and on), F12 and Shift+F12 (screen capture), Ctrl+F10 (the mouse grab).
#include "pc/keyboard_table.hpp"

namespace core {

enum class HostKey { NONE, FULLSCREEN, PAUSE, MUTE, SCREENSHOT, RECORDING, GRAB };

HostKey host_key(pc::KeyName key, pc::KeyState state);

} // namespace core
