#include "hosts/core/session.hpp"

#include <algorithm>
#include <utility>

namespace core {

Session::Session(std::string name, bool pause_when_inactive)
    : name_(std::move(name)), pause_when_inactive_(pause_when_inactive),
      pause_(pause_when_inactive) {}

bool Session::pause_changed(bool was_paused, std::uint64_t now_us) {
    if (paused() == was_paused) return false;
    if (paused())
        stopped_at_us_ = now_us;
    else
        standing_before_us_ += now_us - stopped_at_us_;
    return true;
}

bool Session::on_pause_event(PauseEvent event, std::uint64_t now_us) {
    const bool was_paused = paused();
    pause_.on(event);
    return pause_changed(was_paused, now_us);
}

bool Session::set_pause_when_inactive(bool on, std::uint64_t now_us) {
    const bool was_paused = paused();
    pause_when_inactive_ = on;
    pause_.set_pause_when_inactive(on);
    return pause_changed(was_paused, now_us);
}

std::uint64_t Session::standing_us(std::uint64_t now_us) const {
    return standing_before_us_ + (paused() ? now_us - stopped_at_us_ : 0);
}

std::uint64_t Session::pc_now_us(std::uint64_t now_us) const {
    return now_us - standing_us(now_us);
}

std::uint64_t Session::pc_time_of_day_us(std::uint64_t real_time_of_day_us,
                                         std::uint64_t now_us) const {
    constexpr std::uint64_t DAY_US = 86'400'000'000ULL;
    return (real_time_of_day_us % DAY_US + DAY_US - standing_us(now_us) % DAY_US) % DAY_US;
}

std::optional<std::uint64_t> Session::wait_us(std::uint64_t pc_until_us,
                                              std::uint64_t now_us) const {
    if (paused()) return std::nullopt;
    const std::uint64_t pc_now = pc_now_us(now_us);
    return pc_now >= pc_until_us ? 0 : pc_until_us - pc_now;
}

KeyAction Session::key_pressed(pc::KeyName key, pc::KeyState state, bool repeat,
                               std::uint64_t now_us) {
    const HostKey host = host_key(key, state);
    if (host != HostKey::NONE && repeat) return KeyAction::TAKEN; // held: acts once
    switch (host) {
    case HostKey::FULLSCREEN:
        return KeyAction::FULLSCREEN;
    case HostKey::PAUSE: // during a pause in the background, it makes that pause the player's
        return on_pause_event(PauseEvent::PAUSE_KEY, now_us) ? KeyAction::PAUSE_CHANGED
                                                             : KeyAction::TAKEN;
    case HostKey::MUTE:
        muted_ = !muted_;
        return KeyAction::MUTE_CHANGED;
    case HostKey::SCREENSHOT:
        return KeyAction::SCREENSHOT;
    case HostKey::RECORDING:
        return KeyAction::RECORDING;
    case HostKey::GRAB:
        grab_wanted_ = !grab_wanted_;
        return KeyAction::GRAB_CHANGED;
    case HostKey::NONE:
        break;
    }
    const std::optional<pc::Key> typed = pc::bios_key(key, state);
    if (paused())
        return typed || alt_code_.pressed(key, state) ? KeyAction::TAKEN : KeyAction::NOT_OURS;
    if (alt_code_.pressed(key, state)) return KeyAction::TAKEN;
    if (!typed) return KeyAction::NOT_OURS;
    pc::type_key(*typed);
    return KeyAction::TYPED;
}

bool Session::key_released(pc::KeyName key) {
    const std::optional<pc::Key> typed = alt_code_.released(key);
    if (!typed || paused()) return false; // keys typed while paused go nowhere
    pc::type_key(*typed);
    return true;
}

std::string Session::title() const {
    std::string title;
    if (paused()) title += "[PAUSED] ";
    if (muted_) title += "[MUTED] ";
    if (recording_) title += "[REC] ";
    return title + name_;
}

void Session::pointer_at(double x, double y, const Letterbox& box) {
    x_ = x;
    y_ = y;
    box_ = box;
    placed_ = true;
    column_ = column_at(x, box);
    row_ = row_at(y, box);
}

void Session::pointer_moved_by(double dx, double dy, const Letterbox& box) {
    if (!placed_) { // from the centre of the pixel it is at
        x_ = box.x + (column_ + 0.5) * box.width / pc::SCREEN_WIDTH;
        y_ = box.y + (row_ + 0.5) * box.height / pc::SCREEN_HEIGHT;
    }
    // within the picture, its last pixel's centre at the far edges
    const double right = box.x + box.width - box.width / pc::SCREEN_WIDTH / 2;
    const double bottom = box.y + box.height - box.height / pc::SCREEN_HEIGHT / 2;
    pointer_at(std::clamp(x_ + dx, box.x, std::max(box.x, right)),
               std::clamp(y_ + dy, box.y, std::max(box.y, bottom)), box);
}

void Session::pointer_to_column(WORD column) {
    column_ = std::min<WORD>(column, pc::SCREEN_WIDTH - 1);
    if (placed_) x_ = box_.x + (column_ + 0.5) * box_.width / pc::SCREEN_WIDTH; // its centre
}

void Session::say(std::string text, std::uint64_t now_us) {
    notice_ = std::move(text);
    notice_since_us_ = now_us;
}

std::optional<std::string> Session::notice(std::uint64_t now_us) const {
    if (notice_.empty() || now_us - notice_since_us_ >= NOTICE_US) return std::nullopt;
    return notice_;
}

std::optional<std::uint64_t> Session::notice_ends_us(std::uint64_t now_us) const {
    if (!notice(now_us)) return std::nullopt;
    return notice_since_us_ + NOTICE_US;
}

} // namespace core
