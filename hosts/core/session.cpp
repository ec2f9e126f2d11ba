/*
 * Turns a host's key, pointer and pause events into state, and answers with what the host has to
 * do next. A key press is tried as a host key first, then as part of an Alt code, then as a key
 * for the PC's buffer. The pause runs through all of it: while paused, typed keys are dropped and
 * the grab does not hold. The pointer is kept both as window coordinates and as a screen column
 * and row, which the pointer methods keep in step.
 */
#include "hosts/core/session.hpp"

#include <algorithm>
#include <utility>

namespace core {

Session::Session(std::string name, bool pause_when_inactive)
    : name_(std::move(name)), pause_(pause_when_inactive) {}

bool Session::on_pause_event(PauseEvent event) {
    const bool was_paused = paused();
    pause_.on(event);
    // Compared before and after, because an event may leave the game as it was; only a real change
    // is reported.
    return paused() != was_paused;
}

bool Session::set_pause_when_inactive(bool on) {
    const bool was_paused = paused();
    pause_.set_pause_when_inactive(on);
    return paused() != was_paused;
}

KeyAction Session::key_pressed(pc::KeyName key, pc::KeyState state, bool repeat) {
    const HostKey host = host_key(key, state);
    // Only host keys are stopped here; a held PC key goes on and types again with each repeat.
    if (host != HostKey::NONE && repeat) return KeyAction::TAKEN; // held: acts once
    switch (host) {
    case HostKey::FULLSCREEN:
        return KeyAction::FULLSCREEN;
    case HostKey::PAUSE: // during a pause in the background, it makes that pause the player's
        return on_pause_event(PauseEvent::PAUSE_KEY) ? KeyAction::PAUSE_CHANGED : KeyAction::TAKEN;
    case HostKey::MUTE:
        muted_ = !muted_;
        return KeyAction::MUTE_CHANGED;
    case HostKey::SCREENSHOT:
        return KeyAction::SCREENSHOT;
    case HostKey::RECORDING:
        return KeyAction::RECORDING;
    case HostKey::VIDEO:
        return KeyAction::VIDEO;
    case HostKey::GRAB:
        grab_wanted_ = !grab_wanted_;
        return KeyAction::GRAB_CHANGED;
    case HostKey::NONE:
        break;
    }
    const std::optional<pc::Key> typed = pc::bios_key(key, state);
    // Nothing is typed in a pause, but a key the PC knows is still claimed from the platform.
    if (paused())
        return typed || alt_code_.pressed(key, state) ? KeyAction::TAKEN : KeyAction::NOT_OURS;
    if (alt_code_.pressed(key, state)) return KeyAction::TAKEN;
    if (!typed) return KeyAction::NOT_OURS;
    type(*typed);
    return KeyAction::TYPED;
}

bool Session::key_released(pc::KeyName key) {
    // Asked before the pause is looked at, so that the Alt code hears of the release in a pause
    // too.
    const std::optional<pc::Key> typed = alt_code_.released(key);
    if (!typed || paused()) return false; // keys typed while paused go nowhere
    type(*typed);
    return true;
}

void Session::type(pc::Key key) {
    if (!replaying_) pc::type_key(key); // a full buffer drops it, as the BIOS does
}

std::string Session::title() const {
    std::string title;
    if (paused()) title += "[PAUSED] ";
    if (muted_) title += "[MUTED] ";
    if (recording_) title += "[REC] ";
    if (replaying_) title += "[REPLAY] ";
    return title + name_;
}

void Session::pointer_at(double x, double y, const Letterbox& box) {
    x_ = x;
    y_ = y;
    // Kept for pointer_to_column, which is given no box.
    box_ = box;
    placed_ = true;
    column_ = column_at(x, box);
    row_ = row_at(y, box);
}

void Session::pointer_moved_by(double dx, double dy, const Letterbox& box) {
    if (!placed_) { // from the centre of the pixel it is at
        // With a box at x = 100 and two units to a pixel, column 10 is at 100 + 10.5 * 2 = 121.
        x_ = box.x + (column_ + 0.5) * box.width / pc::SCREEN_WIDTH;
        y_ = box.y + (row_ + 0.5) * box.height / pc::SCREEN_HEIGHT;
    }
    // within the picture, its last pixel's centre at the far edges
    const double right = box.x + box.width - box.width / pc::SCREEN_WIDTH / 2;
    // std::max below keeps each upper bound from falling under its lower one, which std::clamp
    // requires.
    const double bottom = box.y + box.height - box.height / pc::SCREEN_HEIGHT / 2;
    pointer_at(std::clamp(x_ + dx, box.x, std::max(box.x, right)),
               std::clamp(y_ + dy, box.y, std::max(box.y, bottom)), box);
}

void Session::pointer_to_column(WORD column) {
    column_ = std::min<WORD>(column, pc::SCREEN_WIDTH - 1);
    // Before any placing there is no box to reckon with; pointer_moved_by then works x_ out from
    // column_.
    if (placed_) x_ = box_.x + (column_ + 0.5) * box_.width / pc::SCREEN_WIDTH; // its centre
}

void Session::say(std::string text, std::uint64_t now_us) {
    notice_ = std::move(text);
    notice_since_us_ = now_us;
}

std::optional<std::string> Session::notice(std::uint64_t now_us) const {
    // Said at 1,000,000, a notice shows up to 3,999,999 and is gone at 4,000,000, the moment
    // notice_ends_us gives. An empty text shows none, so saying one clears the notice.
    if (notice_.empty() || now_us - notice_since_us_ >= NOTICE_US) return std::nullopt;
    return notice_;
}

std::optional<std::uint64_t> Session::notice_ends_us(std::uint64_t now_us) const {
    if (!notice(now_us)) return std::nullopt;
    return notice_since_us_ + NOTICE_US;
}

} // namespace core
