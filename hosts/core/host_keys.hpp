#pragma once
// The keys a window keeps for itself. The BIOS service the program reads never delivers them,
// so the program loses nothing: F11 and Alt+Enter (full screen), Pause and Ctrl+F11 (pause),
// Ctrl+F12 (sound off and on), F12 and Shift+F12 (screen capture), Alt+F12 (the game just shown
// as a video), Ctrl+F10 (the mouse grab).
#include "pc/keyboard_table.hpp"

namespace core {

enum class HostKey { NONE, FULLSCREEN, PAUSE, MUTE, SCREENSHOT, RECORDING, VIDEO, GRAB };

HostKey host_key(pc::KeyName key, pc::KeyState state);

// The window's keys as a player is told them: the keys, and what they do.
struct HostKeyHelp {
    HostKey key;
    const char* keys;
    const char* does;
};
inline constexpr HostKeyHelp HOST_KEYS_HELP[] = {
    {HostKey::FULLSCREEN, "F11, Alt+Enter", "full screen on and off"},
    {HostKey::PAUSE, "Pause, Ctrl+F11", "pause and resume"},
    {HostKey::MUTE, "Ctrl+F12", "sound off and on"},
    {HostKey::SCREENSHOT, "F12", "save the screen as a PNG"},
    {HostKey::RECORDING, "Shift+F12", "start or stop recording an animated GIF (or a video)"},
    {HostKey::VIDEO, "Alt+F12", "save the game just shown, once it has ended, as a video"},
    {HostKey::GRAB, "Ctrl+F10", "let the mouse go (with --grab-mouse), or take it again"},
};
// The keys of that action, as told ("Pause, Ctrl+F11").
const char* host_keys_of(HostKey key);

} // namespace core
