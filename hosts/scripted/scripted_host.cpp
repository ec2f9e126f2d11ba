/*
 * Plays the outside world to a program: run() resets one global Run, powers the PC on and calls
 * the program, which calls back into the host functions for time, keys, pointer and sound. Changed
 * screens are presented as those calls come, before an idle steps the clock or a key wait is
 * answered. An early end is a thrown RunEnded that run() catches, so the program must let it pass.
 * As the state is shared, runs cannot nest or overlap.
 */
#include "hosts/scripted/scripted_host.hpp"

#include "hosts/core/pc_clock.hpp"
#include "hosts/core/replay_deck.hpp"
#include "pc/host.hpp"

#include <algorithm>
#include <cstddef>

namespace scripted {
namespace {

// Unwinds the program's stack from inside a host call back to run(); only terminate() gives it an
// exit code of its own, the others give 0.
struct RunEnded {
    Ending ending;
    int exit_code;
};

// The one run in progress.
struct Run {
    const Script* script = nullptr;
    std::vector<pc::Key> keys;
    std::size_t next_key = 0;
    std::vector<TimedKeys> typed_at; // by time
    std::size_t next_timed = 0;
    core::PcClock clock;
    std::uint64_t presents = 0;
    std::vector<ToneRecord> tones;
    core::ReplayDeck deck{std::nullopt, std::nullopt};
    std::vector<replay::Game> games;
};

Run current;

std::uint64_t elapsed_us() {
    return current.clock.now_us();
}

void present_if_changed() {
    pc::Hardware& pc = pc::the_pc();
    if (!pc::take_screen_change(pc)) return;
    ++current.presents;
    current.deck.shown(pc);
    if (current.script->on_present) current.script->on_present(pc, elapsed_us());
    // Checked after the callback, so a limit of 3 still hands the third screen to on_present and
    // then ends the run.
    if (current.presents >= current.script->stop_after_presents)
        throw RunEnded{Ending::TIME_RAN_OUT, 0};
}

void type(pc::Key key) {
    pc::type_key(key); // a full buffer drops the key, as the BIOS does
}

void type_due_keys() {
    // Keys are typed once the clock has stepped, not within the step: after idle(50000) from 0,
    // entries at 10000 and 20000 are both typed at 50000, in that order.
    while (current.next_timed < current.typed_at.size() &&
           current.typed_at[current.next_timed].at_us <= elapsed_us()) {
        for (pc::Key key : keys_from_bytes(current.typed_at[current.next_timed].keys)) type(key);
        ++current.next_timed;
    }
    current.deck.clock_stepped(elapsed_us());
}

void advance_clock_to(std::uint64_t pc_us) {
    current.clock.step_to(pc_us);
    // The limit comes before the typing, so keys due at the stopping moment itself are not typed.
    if (elapsed_us() >= current.script->stop_after_us) throw RunEnded{Ending::TIME_RAN_OUT, 0};
    type_due_keys();
}

// A game to keep is kept; the run ends with the replay.
void act_on(core::DeckNews news) {
    if (news.game_over) current.games.push_back(std::move(*news.game_over));
    if (news.replay_ended) throw RunEnded{Ending::REPLAY_ENDED, 0};
}

} // namespace

std::vector<pc::Key> keys_from_bytes(const std::string& bytes) {
    std::vector<pc::Key> keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The bytes 41h, 0, 48h give {41h, 0} and {0, 48h}. A 0 that ends the string has no
        // partner and becomes {0, 0}.
        if (bytes[i] == '\0' && i + 1 < bytes.size())
            keys.push_back({0, BYTE(bytes[++i])});
        else
            keys.push_back({BYTE(bytes[i]), 0});
    }
    return keys;
}

Outcome run(const Script& script, const std::function<void()>& program) {
    current = Run{};
    current.script = &script;
    current.keys = keys_from_bytes(script.keys);
    current.typed_at = script.typed_at;
    // Stable, so entries for one moment keep the script's order; type_due_keys stops at the first
    // entry not yet due, so they must be sorted.
    std::stable_sort(current.typed_at.begin(), current.typed_at.end(),
                     [](const TimedKeys& a, const TimedKeys& b) { return a.at_us < b.at_us; });
    current.clock.set_time_of_day(script.start_time_of_day_us);
    current.deck = core::ReplayDeck(script.record_games, script.replay);
    pc::power_on();
    Outcome outcome{Ending::KEYS_RAN_OUT, 0, 0, 0, {}, {}, {}};
    try {
        type_due_keys();
        program();
        outcome.ending = Ending::RETURNED;
    } catch (const RunEnded& ended) {
        outcome.ending = ended.ending;
        outcome.exit_code = ended.exit_code;
    }
    current.deck.program_ended(pc::the_pc()); // a replay cut off is not the recorded game
    // UINT64_MAX marks a tone still sounding; the end of the run closes it.
    if (!current.tones.empty() && current.tones.back().stop_us == UINT64_MAX)
        current.tones.back().stop_us = elapsed_us();
    outcome.elapsed_us = elapsed_us();
    outcome.presents = current.presents;
    outcome.tones = std::move(current.tones);
    outcome.games = std::move(current.games);
    outcome.replayed = current.deck.player();
    return outcome;
}

} // namespace scripted

namespace host {

using scripted::current;

std::uint64_t time_of_day_us() {
    return current.clock.time_of_day_us();
}

void idle(std::uint64_t us) {
    // Presented before the clock steps, so the screen bears the time it was finished, not the end
    // of the idle.
    scripted::present_if_changed();
    scripted::advance_clock_to(current.clock.now_us() + us);
}

void wait_for_key() {
    scripted::present_if_changed();
    core::DeckNews news = current.deck.key_wait(pc::the_pc(), current.clock);
    if (news.replay_started) return;
    scripted::act_on(std::move(news));
    // One key for each wait, with no step of the clock; timed keys are jumped to only once these
    // are used up.
    if (current.next_key < current.keys.size()) {
        scripted::type(current.keys[current.next_key++]);
        return;
    }
    if (current.next_timed < current.typed_at.size()) { // nothing to do until then
        scripted::advance_clock_to(current.typed_at[current.next_timed].at_us);
        return;
    }
    throw scripted::RunEnded{scripted::Ending::KEYS_RAN_OUT, 0};
}

// The screen that reads the key is complete: an end screen whose key was typed ahead is shown.
void key_read() {
    scripted::present_if_changed();
    scripted::act_on(current.deck.key_read(pc::the_pc(), current.clock, 0));
}

WORD pointer_column() {
    core::DeckNews news;
    if (const std::optional<WORD> column = current.deck.replay_column(pc::the_pc(), news)) {
        scripted::act_on(std::move(news));
        return *column;
    }
    const WORD column = std::min<WORD>(
        current.script->pointer_column(pc::the_pc(), scripted::elapsed_us()), pc::SCREEN_WIDTH - 1);
    // The deck is told the column after the clamp, the same one the program gets.
    current.deck.pointer_read(column);
    return column;
}

WORD pointer_row() {
    return pc::SCREEN_HEIGHT / 2;
}

// Tone changes that happen at one moment (gate opened, then the count loaded) are one change.
void speaker_changed(const pc::Tone& tone) {
    const std::uint64_t now = scripted::elapsed_us();
    if (current.script->on_speaker) current.script->on_speaker(tone, now);
    if (!current.script->record_tones) return;
    auto& tones = current.tones;
    // A tone set at 5000 and changed again at 5000 is dropped for the new one; changed at 9000
    // instead, it is closed there and the next starts at 9000. Silence closes or drops a tone and
    // adds none.
    if (!tones.empty() && tones.back().stop_us == UINT64_MAX) {
        if (tones.back().start_us == now)
            tones.pop_back();
        else
            tones.back().stop_us = now;
    }
    if (tone.sounding) tones.push_back({now, UINT64_MAX, tone.divisor, tone.hertz()});
}

void open_failed(const char*) {} // the tests look at the screen

void terminate(BYTE exit_code) {
    throw scripted::RunEnded{scripted::Ending::TERMINATED, exit_code};
}

} // namespace host
