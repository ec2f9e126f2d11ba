#include "hosts/core/window_loop.hpp"

#include "hosts/core/pc_clock.hpp"
#include "hosts/core/replay_deck.hpp"
#include "hosts/core/screen_count.hpp"
#include "hosts/core/window.hpp"
#include "pc/host.hpp"
#include "pc/pc.hpp"
#include "platform/platform.hpp"
#include "speaker/speaker.hpp"

#include <algorithm>
#include <ctime>
#include <map>

namespace core {
namespace {

struct Loop {
    Session session{"Orchard", true};
    PcClock clock;
    Pacer pacer;
    screen::ShownScreen shown;
    std::map<int, Gamepad> pads; // by the host's number for each
    host::Tone tone;
    int volume = 100;
    std::optional<speaker::Level> level; // as the window was last told
    ReplayDeck deck{std::nullopt, std::nullopt};
    std::uint64_t paused_at_pc_us = 0; // the PC's moment the pause going on began at
    std::uint64_t game_began_us = 0;   // the PC's moment a key was last read, or a replay began
    // While the program waits: the moment it waits for (UINT64_MAX for a key), which the
    // PC's clock reaches as the wait ends, and the PC's moment the wait began at.
    std::optional<std::uint64_t> waiting_until;
    std::uint64_t waiting_from = 0;
    // The clock's steps the real clock has yet to catch up with: from the moment the first
    // began at to the one the last was for (see host::idle).
    std::optional<std::pair<std::uint64_t, std::uint64_t>> owed;
    std::optional<std::string> notice;        // as the window shows it
    std::optional<std::uint64_t> typed_at_us; // the real moment of the last key typed
    std::int64_t started_wall_s = 0;          // the wall clock as the loop started,
    std::uint64_t started_real_us = 0;        // and the real clock then
};
Loop loop;

// The sound switch, the volume and the PC's pace on the real clock, as the window plays the
// speaker's switches (after each change of the pace, of which a pause is one).
void follow_level() {
    const speaker::Pace pace =
        loop.session.paused()
            ? speaker::Pace{loop.paused_at_pc_us, 0, loop.pacer.speed(), true}
            : speaker::Pace{loop.pacer.anchor_pc_us(), loop.pacer.anchor_real_us(),
                            loop.pacer.speed(), false};
    const speaker::Level level{!loop.session.muted(), float(loop.volume) / 100.0f, pace};
    if (level == loop.level) return;
    loop.level = level;
    window::sound(level);
}

void follow_notice() {
    std::optional<std::string> notice = loop.session.notice(window::now_us());
    if (notice == loop.notice) return;
    loop.notice = std::move(notice);
    window::notice_changed(loop.notice);
}

// The PC's moment the real moment stands for while the program waits, short of what it waits for.
std::uint64_t pc_moment_waiting(std::uint64_t real_us) {
    if (!loop.waiting_until) return loop.clock.now_us(); // the program runs: no time passes
    return std::min(*loop.waiting_until, loop.pacer.pc_at(real_us, loop.waiting_from));
}

// The game stopped or goes on: the PC's clock stands still meanwhile and goes on from the
// moment it stopped; the sound and the title follow.
void pause_changed() {
    const std::uint64_t real_now = window::now_us();
    if (loop.session.paused())
        loop.paused_at_pc_us = pc_moment_waiting(real_now);
    else
        loop.pacer.anchor(loop.paused_at_pc_us, real_now);
    follow_level();
    window::state_changed();
}

// Waits until the real moment (none: for an event), or the notice's end if that is sooner.
void wait_events(std::optional<std::uint64_t> until_us) {
    if (const std::optional<std::uint64_t> ends = loop.session.notice_ends_us(window::now_us()))
        until_us = until_us ? std::min(*until_us, *ends) : *ends;
    window::wait(until_us);
    follow_notice();
}

// The real clock catches up with the PC's: the loop waits until it reaches the moment the
// clock stepped to (not at all when that is past), and stands still while the game does.
void catch_up() {
    if (!loop.owed) return;
    const auto [from, until] = *loop.owed;
    loop.owed.reset();
    loop.waiting_until = until;
    loop.waiting_from = from;
    for (;;) {
        if (loop.session.paused()) {
            wait_events(std::nullopt);
            continue;
        }
        const std::uint64_t due = loop.pacer.due_us(until);
        if (window::now_us() >= due) break;
        wait_events(due);
    }
    loop.waiting_until.reset();
    loop.typed_at_us.reset(); // typed during the wait: at the moment it ends
    loop.pacer.reached(until, window::now_us());
    follow_level(); // taken up from the real clock again, far behind
}

void present_if_changed() {
    pc::Hardware& pc = pc::the_pc();
    if (!pc.screen_changed) return;
    catch_up(); // a screen shows at its own moment
    const std::optional<screen::Boxes> boxes = loop.shown.take(pc);
    if (!boxes) return;
    loop.deck.shown(pc);
    window::show(pc, *boxes, loop.clock.now_us());
}

// A replay ended: from here on the player plays, at the game's own pace, unless the program
// ended with it.
void replay_ended(bool program_ends) {
    const ReplayPlayer& player = *loop.deck.player();
    loop.session.set_replaying(false);
    loop.pacer.set_speed(1, loop.clock.now_us(), window::now_us());
    follow_level();
    window::state_changed();
    const std::string count = four_digits(player.final_count());
    const std::string then = program_ends ? ": the program ended" : "; your turn";
    window::tell(player.went_wrong_at() ? "the replay went its own way at frame " +
                                              std::to_string(*player.went_wrong_at()) +
                                              " (it ended at " + count + ")" + then
                                        : std::string("end of the replay: count ") + count + then);
}

void act_on(const DeckNews& news, bool program_ends = false) {
    if (news.game_over) window::game_over(*news.game_over);
    if (news.replay_ended) replay_ended(program_ends);
}

// The wall clock now, in seconds since 1970, for lists of games.
std::int64_t wall_clock_s() {
    return loop.started_wall_s +
           std::int64_t((window::now_us() - loop.started_real_us) / 1'000'000);
}

} // namespace

WindowStart window_start(const ProgramIdentity& program, const Settings& settings,
                         std::optional<replay::Game> replay, int replay_speed) {
    WindowStart start;
    start.title = program.title;
    start.key_table = program.key_table;
    start.pause_when_inactive = settings.pause_when_inactive;
    start.muted = settings.mute;
    start.volume = settings.volume;
    start.time_of_day_us = platform::local_time_of_day_us();
    start.wall_clock_s = std::int64_t(std::time(nullptr));
    start.replay = std::move(replay);
    start.replay_speed = replay_speed;
    return start;
}

void start_window_loop(const WindowStart& start) {
    // The session goes on: what a page said of itself before its program started (its focus,
    // whether it is hidden) still holds.
    Session session = std::move(loop.session);
    loop = Loop{};
    loop.session = std::move(session);
    loop.session.set_name(start.title);
    loop.session.set_pause_when_inactive(start.pause_when_inactive);
    loop.session.set_muted(start.muted);
    loop.volume = start.volume;
    loop.deck = ReplayDeck(start.key_table, start.replay);
    loop.session.set_replaying(start.replay.has_value());
    pc::power_on();
    loop.clock.set_time_of_day(start.time_of_day_us);
    loop.started_wall_s = start.wall_clock_s;
    loop.started_real_us = window::now_us();
    loop.pacer.set_speed(start.replay ? start.replay_speed : 1, loop.clock.now_us(),
                         window::now_us());
}

Session& session() {
    return loop.session;
}

std::uint64_t game_began_us() {
    return loop.game_began_us;
}

std::uint64_t pc_now_us() {
    return loop.session.paused() ? loop.paused_at_pc_us : pc_moment_waiting(window::now_us());
}

KeyAction key_pressed(pc::KeyName key, pc::KeyState state, bool repeat, std::uint64_t at_us) {
    const KeyAction action = loop.session.key_pressed(key, state, repeat);
    switch (action) {
    case KeyAction::TYPED:
        loop.typed_at_us = std::min(at_us, window::now_us());
        break;
    case KeyAction::PAUSE_CHANGED:
        pause_changed();
        break;
    case KeyAction::MUTE_CHANGED:
        follow_level();
        window::state_changed();
        break;
    default:
        break;
    }
    return action;
}

bool key_released(pc::KeyName key) {
    return loop.session.key_released(key);
}

void pause_event(PauseEvent event) {
    if (loop.session.on_pause_event(event)) pause_changed();
}

void set_pause_when_inactive(bool on) {
    if (loop.session.set_pause_when_inactive(on)) pause_changed();
}

void set_muted(bool muted) {
    if (muted == loop.session.muted()) return;
    loop.session.set_muted(muted);
    follow_level();
    window::state_changed();
}

void set_volume(int percent) {
    loop.volume = std::clamp(percent, 0, 100);
    follow_level();
}

KeyAction pad_button(int pad, PadButton button, bool pressed) {
    const KeyAction action = loop.pads[pad].button(button, pressed, loop.session, pc_now_us());
    if (action == KeyAction::PAUSE_CHANGED) pause_changed();
    return action;
}

void pad_stick(int pad, double across) {
    loop.pads[pad].stick(across, loop.session, pc_now_us());
}

void pad_gone(int pad) {
    if (const auto found = loop.pads.find(pad); found != loop.pads.end()) {
        found->second.gone(loop.session, pc_now_us());
        loop.pads.erase(found);
    }
}

void tell(const std::string& message) {
    loop.session.say(message, window::now_us());
    follow_notice();
}

} // namespace core

namespace host {

using core::loop;

std::uint64_t time_of_day_us() {
    return loop.clock.time_of_day_us();
}

// The PC's clock steps to the moment the program waits for at once; the real clock catches up
// with it before anything the program does next shows or is heard, or looks at the pointer or
// the keys. So the polls of a wait that spans several of the clock's steps (a frame of play
// waits for two of the timer's ticks) cost one wake-up, not one a step. The steps owed add up
// to no more than MOST_OWED_US: a program that polls the clock and does nothing else still
// keeps its pace.
void idle(std::uint64_t us) {
    constexpr std::uint64_t MOST_OWED_US = 120'000; // two ticks of the timer, and a little more
    core::present_if_changed();
    const std::uint64_t until = loop.clock.now_us() + us;
    if (loop.owed && until - loop.owed->first > MOST_OWED_US) core::catch_up();
    loop.owed = {loop.owed ? loop.owed->first : loop.clock.now_us(), until};
    loop.clock.step_to(until);
    loop.deck.clock_stepped(until);
}

// A key arrives at the real moment it was typed: the PC's clock steps there.
void wait_for_key() {
    core::present_if_changed();
    core::catch_up();
    pc::Hardware& pc = pc::the_pc();
    const core::DeckNews news = loop.deck.key_wait(pc, loop.clock);
    if (news.replay_started) { // the game starts: its moments from now
        loop.pacer.anchor(loop.clock.now_us(), window::now_us());
        loop.game_began_us = loop.clock.now_us();
        core::follow_level();
        return;
    }
    core::act_on(news);
    loop.waiting_until = UINT64_MAX;
    loop.waiting_from = loop.clock.now_us();
    // A key typed while the real clock caught up, or handed over in one batch with the events
    // before it, is in the PC's buffer already: the wait is over as soon as one is there.
    while (loop.session.paused() || pc.keyboard.count == 0) core::wait_events(std::nullopt);
    loop.waiting_until.reset();
    const std::uint64_t real = loop.typed_at_us.value_or(window::now_us());
    loop.typed_at_us.reset();
    const std::uint64_t at = loop.pacer.pc_at(real, loop.clock.now_us());
    loop.clock.step_to(at);
}

// The screen that reads the key is complete: an end screen whose key was typed ahead shows too,
// however briefly, as the game's last.
void key_read() {
    core::present_if_changed();
    loop.game_began_us = loop.clock.now_us();
    core::act_on(loop.deck.key_read(pc::the_pc(), loop.clock, core::wall_clock_s()));
}

WORD pointer_column() {
    core::catch_up(); // where the pointer is at the moment the program looks
    core::DeckNews news;
    if (const std::optional<WORD> column = loop.deck.replay_column(pc::the_pc(), news)) {
        core::act_on(news); // it may have gone its own way
        return *column;
    }
    window::pointer_wanted();
    for (auto& [number, pad] : loop.pads) pad.steer(loop.session, loop.clock.now_us());
    const WORD column = loop.session.pointer_column();
    loop.deck.pointer_read(column);
    return column;
}

WORD pointer_row() {
    core::catch_up();
    return loop.session.pointer_row();
}

// Told at once, stamped with its moment: the window plays it when the real clock reaches it,
// however late the loop comes to the moments after it.
void speaker_changed(const Tone& tone) {
    core::follow_level();
    loop.tone = tone;
    window::speaker({loop.clock.now_us(), tone.sounding, tone.hertz()});
}

void open_failed(const char* name) {
    core::catch_up();
    window::picture_missing(name);
}

void terminate(BYTE exit_code) {
    core::present_if_changed();
    core::catch_up();
    const core::DeckNews news = loop.deck.program_ended(pc::the_pc());
    core::act_on(news, true);
    if (loop.tone.sounding) speaker_changed({});
    window::end(news.replay_ended ? core::EXIT_NOT_THE_RECORDED_GAME : exit_code);
}

} // namespace host
