#pragma once
// The desktop host's own state, which its parts share: the settings of this run, the window,
// the sound device, the captures, the pads, the games kept. The rules (the pause, the clock,
// the keys, the recording of games) are the window loop's (hosts/core/window_loop.hpp).
#include "hosts/core/window_fit.hpp"
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/game_films.hpp"
#include "hosts/desktop/gamepad.hpp"
#include "hosts/desktop/replay_shelf.hpp"
#include "hosts/desktop/screen_view.hpp"
#include "hosts/desktop/settings.hpp"
#include "hosts/desktop/speaker_sound.hpp"
#include "hosts/desktop/x11_window.hpp"

#include <SDL.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace desktop {

struct Desktop {
    std::string program;
    Settings settings;
    SettingsFile settings_file;
    std::filesystem::path pictures;
    ScreenView view;
    std::unique_ptr<SpeakerSound> sound;
    std::unique_ptr<Captures> captures;
    std::unique_ptr<GameFilms> films; // Alt+F12's
    bool replaying = false;           // a replay played, as the window last showed it
    std::unique_ptr<ReplayShelf> replays;
    Gamepads gamepads;
    std::set<std::string> reported; // pictures that could not be opened, said once each
    // The size to remember, and maximised: as the settings say, once they are read.
    core::WindowMemory window{{0, 0}, false};
    bool fullscreen = false; // as the window system last showed the window, to remember
    // Whether the window system showed it full screen as the player first asked for full screen
    // or out of it this run; none: they never asked.
    std::optional<bool> fullscreen_when_asked;
    bool ending = false;                 // the process is ending: the window may be gone already
    Uint32 end_event = 0;                // a signal heard, that asks the process to end
    std::string told_before_window;      // shown as the window opens
    std::optional<PointerPlace> outside; // where the pointer was last read beyond it
};

// The one desktop of this process. It is never destroyed: it lives as long as the process,
// and no destructor may touch the window system as the process ends (the display may be gone).
extern Desktop* desktop;

// The host's steady clock, in microseconds.
std::uint64_t now_us();

// A message for the player: a line on standard error after the program's name for each of its
// lines, and a notice over the picture for a while.
void tell(const std::string& message);

// The window's title, its dimming and the mouse grab, as the session says.
void show_state();

// Waits for the next event until the real moment (none: as long as it takes), and handles
// what came.
void wait_for_events(std::optional<std::uint64_t> until_us);

// The window went full screen or back, was maximised or restored.
void window_state_changed();
// Reads again whether the window system shows the window full screen.
void note_fullscreen();

// The ends of the process (ending.cpp): the window closed or the program's exit, and the ends
// that are not the player's (a signal, the display gone). A recording is finished and the
// settings remembered first.
[[noreturn]] void end_process(int exit_code);
void hear_ends();
// The connection to the display was lost: the process ends with exit code 1, and says why.
[[noreturn]] void display_lost();
void ended_by_signal(const SDL_UserEvent& event);

} // namespace desktop
