#pragma once
// The one loop of every window host: the PC's clock paced against the real one, the waits,
// the keys and the pointer the program reads, the pads' steering, the speaker's level, the
// notices' time, the pause, and every game recorded or played back. It defines what the PC
// asks of its host (pc/host.hpp) over the platform's few calls (window.hpp); a window host
// turns its platform's events into the calls below.
#include "hosts/core/gamepad.hpp"
#include "hosts/core/programs.hpp"
#include "hosts/core/session.hpp"
#include "hosts/core/settings_table.hpp"
#include "replay/replay_file.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace core {

struct WindowStart {
    std::string title = "Orchard"; // the title's own words
    replay::KeyTable key_table = replay::KeyTable::EITHER_CASE;
    bool pause_when_inactive = true, muted = false;
    int volume = 100;                 // 0 to 100
    std::uint64_t time_of_day_us = 0; // the real one as the PC starts (microseconds since midnight)
    std::int64_t wall_clock_s = 0;    // the same moment in seconds since 1970, for lists of games
    // A game to play back first, at this many times its own pace (1, 2, 4 or 8).
    std::optional<replay::Game> replay;
    int replay_speed = 1;
};

// The start of that program's window as the settings say (the pause when inactive, the sound
// switch, the volume), with the replay to play first at its speed, the clocks read now.
WindowStart window_start(const ProgramIdentity& program, const Settings& settings,
                         std::optional<replay::Game> replay = std::nullopt, int replay_speed = 1);

// Powers the PC on, with the PC's clock at the time of day given, ready for the program. The
// session's pause goes on as it was (a page may have said it is hidden before it started).
void start_window_loop(const WindowStart& start);

Session& session();
// The PC's clock (a recording's frames are timed on it: a pause takes no time there).
std::uint64_t pc_now_us();
// The PC's moment the program last read a key, or a replay's game began: where the game shown
// now began, as the games kept count them.
std::uint64_t game_began_us();

// The platform's events.
// A key pressed at the real moment at_us (the event's own time, on window::now_us's clock: a
// key waited for is typed at that moment, however late the process woke to hear it): the loop
// does its part (the pause, the sound switch, typing); the host the rest.
KeyAction key_pressed(pc::KeyName key, pc::KeyState state, bool repeat, std::uint64_t at_us);
// A key let go: true when that typed a character (an Alt code).
bool key_released(pc::KeyName key);
void pause_event(PauseEvent event);
void set_pause_when_inactive(bool on);
void set_muted(bool muted);
void set_volume(int percent);
// A game controller's button, by the host's number for the pad; what the host then does.
KeyAction pad_button(int pad, PadButton button, bool pressed);
void pad_stick(int pad, double across);
void pad_gone(int pad);

// A message for the player, over the picture for NOTICE_US.
void tell(const std::string& message);

} // namespace core
