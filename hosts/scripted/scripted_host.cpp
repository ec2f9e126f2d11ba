#include "hosts/scripted/scripted_host.hpp"

#include "pc/host.hpp"

#include <algorithm>
#include <cstddef>

namespace scripted {
namespace {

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
    std::uint64_t elapsed_us = 0;
    std::uint64_t presents = 0;
    std::vector<ToneRecord> tones;
};

Run current;

void present_if_changed() {
    pc::Hardware& pc = pc::the_pc();
    if (!pc::take_screen_change(pc)) return;
    ++current.presents;
    if (current.script->on_present) current.script->on_present(pc, current.elapsed_us);
    if (current.presents >= current.script->stop_after_presents)
        throw RunEnded{Ending::TIME_RAN_OUT, 0};
}

void type_due_keys() {
    while (current.next_timed < current.typed_at.size() &&
           current.typed_at[current.next_timed].at_us <= current.elapsed_us) {
        for (pc::Key key : keys_from_bytes(current.typed_at[current.next_timed].keys))
            pc::type_key(key); // a full buffer drops the key, as the BIOS does
        ++current.next_timed;
    }
}

void advance_clock(std::uint64_t us) {
    current.elapsed_us += us;
    if (current.elapsed_us >= current.script->stop_after_us)
        throw RunEnded{Ending::TIME_RAN_OUT, 0};
    type_due_keys();
}

} // namespace

std::vector<pc::Key> keys_from_bytes(const std::string& bytes) {
    std::vector<pc::Key> keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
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
    std::stable_sort(current.typed_at.begin(), current.typed_at.end(),
                     [](const TimedKeys& a, const TimedKeys& b) { return a.at_us < b.at_us; });
    pc::power_on();
    Outcome outcome{Ending::KEYS_RAN_OUT, 0, 0, 0, {}};
    try {
        type_due_keys();
        program();
        outcome.ending = Ending::RETURNED;
    } catch (const RunEnded& ended) {
        outcome.ending = ended.ending;
        outcome.exit_code = ended.exit_code;
    }
    if (!current.tones.empty() && current.tones.back().stop_us == UINT64_MAX)
        current.tones.back().stop_us = current.elapsed_us;
    outcome.elapsed_us = current.elapsed_us;
    outcome.presents = current.presents;
    outcome.tones = std::move(current.tones);
    return outcome;
}

} // namespace scripted

namespace host {

using scripted::current;

std::uint64_t time_of_day_us() {
    return (current.script->start_time_of_day_us + current.elapsed_us) % DAY_US;
}

void idle(std::uint64_t us) {
    scripted::present_if_changed();
    scripted::advance_clock(us);
}

void wait_for_key() {
    scripted::present_if_changed();
    if (current.next_key < current.keys.size()) {
        pc::type_key(current.keys[current.next_key++]);
        return;
    }
    if (current.next_timed < current.typed_at.size()) { // nothing to do until then
        scripted::advance_clock(current.typed_at[current.next_timed].at_us - current.elapsed_us);
        return;
    }
    throw scripted::RunEnded{scripted::Ending::KEYS_RAN_OUT, 0};
}

WORD pointer_column() {
    const WORD column = current.script->pointer_column(pc::the_pc(), current.elapsed_us);
    return std::min<WORD>(column, pc::SCREEN_WIDTH - 1);
}

WORD pointer_row() {
    return pc::SCREEN_HEIGHT / 2;
}

// Tone changes that happen at one moment (gate opened, then the count loaded) are one change.
void speaker_changed(const pc::Tone& tone) {
    if (!current.script->record_tones) return;
    auto& tones = current.tones;
    if (!tones.empty() && tones.back().stop_us == UINT64_MAX) {
        if (tones.back().start_us == current.elapsed_us)
            tones.pop_back();
        else
            tones.back().stop_us = current.elapsed_us;
    }
    if (tone.sounding)
        tones.push_back({current.elapsed_us, UINT64_MAX, tone.divisor, tone.hertz()});
}

void open_failed(const char*) {} // the tests look at the screen

void terminate(BYTE exit_code) {
    throw scripted::RunEnded{scripted::Ending::TERMINATED, exit_code};
}

} // namespace host
