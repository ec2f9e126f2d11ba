#pragma once
// What the window loop asks of a window host's platform, and nothing more: the real clock, a
// wait until a moment or until woken, a screen to show, the speaker's level, the title and
// the notice to show, a message to say, a game to keep, the end. The desktop defines these with
// SDL, the page with the DOM; a program links exactly one.
#include "pc/pc.hpp"
#include "replay/replay_file.hpp"
#include "screen/changed_boxes.hpp"
#include "speaker/speaker.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace window {

// The platform's steady clock, in microseconds (any origin, never going back).
std::uint64_t now_us();
// Hands the events that have come to the loop's calls (window_loop.hpp) and returns: only when
// none had come does it wait, until the steady clock reaches until_us (none: as long as it
// takes) or until an event comes, whichever is first, and hands that over. It may return
// sooner. (A key that came in one batch with others is in the PC's buffer once they are
// handed over: a wait for more would leave it there unread.)
void wait(std::optional<std::uint64_t> until_us);
// A complete new screen, of which the boxes changed since the last (none: the same pixels);
// pc_now_us is the PC's clock as it is shown, for a recording.
void show(const pc::Hardware& pc, const screen::Boxes& changed, std::uint64_t pc_now_us);
// The PC's speaker switched, at its PC moment (speaker/speaker.hpp): played when the real clock
// reaches it on the pace of the last level.
void speaker(const speaker::Switch& change);
// How the speaker is to be heard from now on: the sound switch, the volume, the PC's pace.
void sound(const speaker::Level& level);
// The title changed, or the pause, the sound switch, a recording or a replay (the session
// says which): show them.
void state_changed();
// The notice over the picture is now this, or none.
void notice_changed(const std::optional<std::string>& text);
// A message of the loop's for the player (how a replay ended): the host says it as it says its
// own, over the picture (core::tell) and wherever else it says them.
void tell(const std::string& message);
// The program looks at the pointer: where the platform must ask for it (beyond the window),
// it asks now and tells the session.
void pointer_wanted();
// A game was played to its end: keep it. The count it ended with and the best count before
// it are the loop's to tell.
void game_over(const replay::Game& game);
// The program could not open the picture of that name.
void picture_missing(const char* name);
// The PC goes off with the exit code.
[[noreturn]] void end(int exit_code);

} // namespace window
