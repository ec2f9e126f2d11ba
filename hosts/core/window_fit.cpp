#include "hosts/core/window_fit.hpp"

#include "hosts/core/settings_table.hpp"

#include <algorithm>

namespace core {

Size first_window(const Area& usable, const Frame& frame) {
    const int width = usable.width - frame.left - frame.right;
    const int height = usable.height - frame.top - frame.bottom;
    const int units =
        std::clamp(std::min(width / 4, height / 3), SMALLEST.width / 4, FIRST_WINDOW.width / 4);
    return {units * 4, units * 3};
}

Size fitted_window(Size wanted, const Area& usable, const Frame& frame) {
    return {
        std::max(SMALLEST.width, std::min(wanted.width, usable.width - frame.left - frame.right)),
        std::max(SMALLEST.height,
                 std::min(wanted.height, usable.height - frame.top - frame.bottom))};
}

Point window_place(Size size, const Area& usable, const Frame& frame) {
    const int outer_width = size.width + frame.left + frame.right;
    const int outer_height = size.height + frame.top + frame.bottom;
    return {usable.x + std::max(0, (usable.width - outer_width) / 2) + frame.left,
            usable.y + std::max(0, (usable.height - outer_height) / 2) + frame.top};
}

void WindowMemory::state(bool fullscreen, bool maximised, std::uint64_t now_us) {
    const bool was_plain = !fullscreen_ && !maximised_;
    // A size taken just before the window was maximised was the maximising's, not the player's.
    if (was_plain && maximised && !fullscreen && changed_ && now_us - changed_at_us_ < SETTLING_US)
        normal_ = before_;
    if (!was_plain && !fullscreen && !maximised) settled_at_us_ = now_us + SETTLING_US;
    fullscreen_ = fullscreen;
    if (!fullscreen) maximised_ = maximised; // maximised under full screen: as it was before
    changed_ = false;
}

std::optional<bool> fullscreen_to_remember(bool setting, std::optional<bool> shown_when_asked,
                                           bool shown_now) {
    if (!shown_when_asked || shown_now == *shown_when_asked || shown_now == setting)
        return std::nullopt;
    return shown_now;
}

void WindowMemory::resized(Size size, std::uint64_t now_us) {
    if (fullscreen_ || maximised_) return;
    // Without a window manager to keep to the smallest size asked for, the window can be made
    // smaller still. It is remembered as the nearest size --window takes, the smallest, so that
    // the next start opens as small as the player wanted it, rather than a size of the past or a
    // line the next start would refuse.
    size = {std::clamp(size.width, SMALLEST_WINDOW.width, LARGEST_WINDOW.width),
            std::clamp(size.height, SMALLEST_WINDOW.height, LARGEST_WINDOW.height)};
    if (now_us < settled_at_us_) {
        if (size == normal_) settled_at_us_ = 0; // back to its size: settled
        return;
    }
    if (size == normal_) return;
    before_ = normal_;
    normal_ = size;
    changed_ = true;
    changed_at_us_ = now_us;
}

} // namespace core
