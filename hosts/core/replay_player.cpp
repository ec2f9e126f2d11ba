/*
 * Feeds a recorded game's keys and pointer columns to the program and measures the screens and the
 * count it produces. The first key wait moves the phase from BEFORE to PLAYING; a second wait, a
 * further key read, a column too many or a cut-off moves it to ENDED, where end compares the two
 * games once. Key times are kept relative to started_pc_us_, so a replay can begin at any moment
 * of the PC's clock.
 */
#include "hosts/core/replay_player.hpp"

#include <cstdio>

namespace core {

bool ReplayPlayer::key_wait(pc::Hardware& pc, PcClock& clock) {
    switch (phase_) {
    case Phase::BEFORE:
        clock.set_time_of_day(game_.start_time_of_day_us);
        pc.last_tick_read = game_.last_tick_read;
        pc.last_hundredth_read = game_.last_hundredth_read;
        started_pc_us_ = clock.now_us();
        phase_ = Phase::PLAYING;
        // Comes after the phase and the start moment are set: type_due does nothing unless
        // playing, and counts from started_pc_us_.
        type_due(clock.now_us());
        return true;
    case Phase::PLAYING:
        end(pc, true);
        return false;
    case Phase::ENDED:
        break;
    }
    return false;
}

void ReplayPlayer::key_read(const pc::Hardware& pc) {
    if (!playing()) return;
    if (start_key_read_) end(pc, false); // the recorded game read no key after its start key
    start_key_read_ = true;
}

void ReplayPlayer::type_due(std::uint64_t pc_now_us) {
    if (!playing()) return;
    while (next_key_ < game_.keys_typed.size() &&
           started_pc_us_ + game_.keys_typed[next_key_].at_us <= pc_now_us) {
        // The index moves on as the key is taken, so a later call does not type it again.
        const replay::TimedKey& key = game_.keys_typed[next_key_++];
        pc::type_key({key.character, key.scan});
    }
}

std::optional<std::uint64_t> ReplayPlayer::next_key_us() const {
    if (!playing() || next_key_ >= game_.keys_typed.size()) return std::nullopt;
    return started_pc_us_ + game_.keys_typed[next_key_].at_us;
}

WORD ReplayPlayer::pointer_read(const pc::Hardware& pc) {
    if (!playing()) return pc::SCREEN_WIDTH / 2;
    if (next_column_ >= game_.columns.size()) { // this game goes on where the recorded one ended
        end(pc, false);
        return game_.columns.empty() ? pc::SCREEN_WIDTH / 2 : game_.columns.back();
    }
    return game_.columns[next_column_++];
}

void ReplayPlayer::shown(const pc::Hardware& pc) {
    if (!playing()) return;
    check_.add(pc.video, pc.colours);
    count_.shown(pc);
}

void ReplayPlayer::cut_off(const pc::Hardware& pc) {
    // A replay that never reached its first key wait is ended here too, and counts as gone wrong.
    if (phase_ != Phase::ENDED) end(pc, false);
}

void ReplayPlayer::end(const pc::Hardware& pc, bool at_its_end) {
    phase_ = Phase::ENDED;
    // Starts as a copy, so that whatever is not measured below equals the recording and only
    // measured values can differ.
    played_ = game_;
    played_.frames = check_.frames();
    played_.screens_hash = check_.hash();
    played_.checkpoints = check_.checkpoints();
    played_.final_count = count_.at_end(pc);
    went_wrong_at_ = replay::first_difference(game_, played_);
    // The screens may agree with what the file says and the game still not be the one
    // recorded: one that ended elsewhere, or left columns unread or keys untyped.
    const bool all_given = !game_.columns.empty() && next_column_ == game_.columns.size() &&
                           next_key_ == game_.keys_typed.size();
    // The first frame past those shown: with 5454 matching frames and one key untyped, 5455.
    if (!went_wrong_at_ && !(at_its_end && all_given)) went_wrong_at_ = played_.frames + 1;
}

std::string replay_verdict(const std::string& program, const ReplayPlayer& player) {
    char line[160];
    // 10:20:30.40 is 3,723,040 hundredths: 10 whole hours of 360,000, 620 minutes leaving 20,
    // 37,230 seconds leaving 30, and 40 over.
    const std::uint64_t hundredths = player.game().start_time_of_day_us / 10'000;
    std::snprintf(line, sizeof line, "%s: started %02u:%02u:%02u.%02u, %u frames, count %04u",
                  program.c_str(), unsigned(hundredths / 360'000), unsigned(hundredths / 6000 % 60),
                  unsigned(hundredths / 100 % 60), unsigned(hundredths % 100),
                  unsigned(player.frames()), unsigned(player.final_count()));
    std::string verdict = line;
    if (const std::optional<std::uint32_t> wrong = player.went_wrong_at()) {
        // The buffer can be used again because verdict already holds a copy of the first part.
        std::snprintf(line, sizeof line,
                      "; not the recorded game (%u frames, count %04u): it went wrong at frame %u",
                      unsigned(player.game().frames), unsigned(player.game().final_count),
                      unsigned(*wrong));
        verdict += line;
    }
    return verdict;
}

} // namespace core
