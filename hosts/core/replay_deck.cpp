/*
 * Passes the host's calls to the replay player while a replay is unfinished, and otherwise to the
 * game keeper if there is one. Whether the replay is over is asked afresh after a call to the
 * player, because the player can end inside that call; the returned news tells the host.
 */
#include "hosts/core/replay_deck.hpp"

namespace core {

ReplayDeck::ReplayDeck(std::optional<replay::KeyTable> record, std::optional<replay::Game> replay) {
    if (record) keeper_.emplace(*record);
    if (replay) player_.emplace(std::move(*replay));
}

bool ReplayDeck::replaying() const {
    return player_ && player_->phase() != ReplayPlayer::Phase::ENDED;
}

void ReplayDeck::shown(const pc::Hardware& pc) {
    if (replaying())
        player_->shown(pc);
    else if (keeper_)
        keeper_->shown(pc);
}

void ReplayDeck::clock_stepped(std::uint64_t pc_now_us) {
    if (replaying()) player_->type_due(pc_now_us);
}

DeckNews ReplayDeck::key_wait(pc::Hardware& pc, PcClock& clock) {
    DeckNews news;
    if (replaying()) {
        news.replay_started = player_->key_wait(pc, clock);
        news.replay_ended = !replaying();
    } else if (keeper_) {
        news.game_over = keeper_->key_wait_began(pc);
    }
    return news;
}

DeckNews ReplayDeck::key_read(const pc::Hardware& pc, const PcClock& clock,
                              std::int64_t played_at_s) {
    DeckNews news;
    if (replaying()) {
        player_->key_read(pc);
        news.replay_ended = !replaying();
    }
    // Not an else: the key read that ends the replay goes on to the keeper in the same call.
    if (!replaying() && keeper_)
        news.game_over = keeper_->key_read(pc, clock.time_of_day_us(), played_at_s);
    return news;
}

std::optional<WORD> ReplayDeck::replay_column(const pc::Hardware& pc, DeckNews& news) {
    if (!replaying()) return std::nullopt;
    const WORD column = player_->pointer_read(pc);
    // A reading that ends the replay still returns a column, so the host has to look at the news
    // as well.
    news.replay_ended = !replaying();
    return column;
}

void ReplayDeck::pointer_read(WORD column) {
    if (keeper_) keeper_->pointer_read(column);
}

DeckNews ReplayDeck::program_ended(const pc::Hardware& pc) {
    DeckNews news;
    if (replaying()) {
        player_->cut_off(pc);
        news.replay_ended = true;
    }
    return news;
}

} // namespace core
