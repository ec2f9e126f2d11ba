/*
 * Builds one replay::Game at a time: key_read opens it, pointer_read and shown add to it, and
 * ended closes it at the next key read or key wait. Any key read opens a candidate, and one
 * without a pointer reading is dropped when it closes.
 */
#include "hosts/core/game_keeper.hpp"

#include "hosts/core/screen_count.hpp"

#include <algorithm>

namespace core {

void CountSeen::shown(const pc::Hardware& pc) {
    if (const std::optional<WORD> count = count_shown(pc, PLAY_COUNT_ROW, PLAY_COUNT_COLUMN))
        last_ = *count;
}

WORD CountSeen::at_end(const pc::Hardware& pc) const {
    return count_shown(pc, END_COUNT_ROW, END_COUNT_COLUMN).value_or(last_);
}

std::optional<replay::Game> GameKeeper::key_read(const pc::Hardware& pc,
                                                 std::uint64_t time_of_day_us,
                                                 std::int64_t played_at_s) {
    // The game in play has to be closed first, because the lines below overwrite its keys, screens
    // and count.
    std::optional<replay::Game> game = ended(pc);
    open_ = true;
    game_ = replay::Game{};
    game_.key_table = key_table_;
    game_.played_at_s = played_at_s;
    game_.start_time_of_day_us = time_of_day_us;
    game_.last_tick_read = pc.last_tick_read;
    game_.last_hundredth_read = pc.last_hundredth_read;
    const pc::KeyBuffer& buffer = pc.keyboard; // the key read now, and any typed after it
    // The buffer is a ring, so the index wraps at KEY_BUFFER_SIZE. Each key gets the moment 0, the
    // game's start.
    for (int i = 0; i < buffer.count; ++i) {
        const pc::Key key = buffer.keys[std::size_t((buffer.first + i) % pc::KEY_BUFFER_SIZE)];
        game_.keys_typed.push_back({0, key.character, key.scan});
    }
    check_ = replay::ScreenCheck{};
    count_ = CountSeen{};
    return game;
}

std::optional<replay::Game> GameKeeper::key_wait_began(const pc::Hardware& pc) {
    return ended(pc);
}

void GameKeeper::pointer_read(WORD column) {
    if (open_) game_.columns.push_back(column);
}

void GameKeeper::shown(const pc::Hardware& pc) {
    if (!open_) return;
    check_.add(pc.video, pc.colours);
    count_.shown(pc);
}

std::optional<replay::Game> GameKeeper::ended(const pc::Hardware& pc) {
    if (!open_) return std::nullopt;
    open_ = false;
    if (game_.columns.empty()) return std::nullopt; // a menu's key, no game
    // The keys still in the buffer were typed ahead, unread: the next screens' keys.
    const std::size_t typed_after_start = std::max<std::size_t>(game_.keys_typed.size(), 1) - 1;
    // The first key started the game and always stays: of 3 keys, with 2 still in the buffer, 1 is
    // kept, and with 5 in the buffer also 1.
    const std::size_t unread = std::min(std::size_t(pc.keyboard.count), typed_after_start);
    game_.keys_typed.resize(game_.keys_typed.size() - unread);
    game_.frames = check_.frames();
    game_.screens_hash = check_.hash();
    game_.checkpoints = check_.checkpoints();
    game_.final_count = count_.at_end(pc);
    // game_ is moved from here; with open_ false, pointer_read and shown leave it alone until
    // key_read assigns a new one.
    return std::move(game_);
}

} // namespace core
