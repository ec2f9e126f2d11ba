#pragma once
// The window on the desktop: the size it opens at, so that all of it and its title bar fit the
// display's usable area (less panels and docks), where it goes, and which of the sizes the
// window system reports is the player's to remember.
#include <cstdint>
#include <optional>

namespace core {

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};
struct Area {
    int x, y, width, height;
};
// The window manager's frame around the window: the title bar above, the borders.
struct Frame {
    int top, left, bottom, right;
};
// What a frame takes when the window manager has not said yet: a title bar and thin borders.
inline constexpr Frame USUAL_FRAME{32, 4, 4, 4};
inline constexpr Size FIRST_WINDOW{960, 720}; // the largest first window
inline constexpr Size SMALLEST{320, 240};

// The first window: the largest 4:3 size (whole multiples of 4 x 3) whose frame fits the usable
// area, at most FIRST_WINDOW, at least SMALLEST.
Size first_window(const Area& usable, const Frame& frame);
// A size given or remembered, each side reduced so that the framed window fits the usable area
// (never below SMALLEST).
Size fitted_window(Size wanted, const Area& usable, const Frame& frame);
// Where a window of that size goes: centred in the usable area, its frame inside it when it
// fits, and never its title bar above the area's top or its left edge beyond the area's left.
struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
Point window_place(Size size, const Area& usable, const Frame& frame);

// Whether full screen is the player's to remember, and as what: only when the player asked for
// it or out of it this run (shown_when_asked: whether the window system showed the window full
// screen as they first did), the window system now shows it otherwise than it did then, and
// that is not what the setting says already. Keys that changed nothing on the screen (no window
// manager to show full screen; a kiosk's compositor, which shows every window full screen
// whatever is asked) are no change of the player's.
std::optional<bool> fullscreen_to_remember(bool setting, std::optional<bool> shown_when_asked,
                                           bool shown_now);

// The window's size to remember, from what the window system reports: only a size the window
// had as a plain window, never one while full screen or maximised, nor one the window system
// reports as it leaves those (some report the full size again after the state is gone).
class WindowMemory {
  public:
    static constexpr std::uint64_t SETTLING_US = 500'000;
    WindowMemory(Size normal, bool maximised) : normal_(normal), maximised_(maximised) {}
    // The window went full screen or back, was maximised or restored.
    void state(bool fullscreen, bool maximised, std::uint64_t now_us);
    // The window system says the window has this size now.
    void resized(Size size, std::uint64_t now_us);
    Size normal() const { return normal_; }
    bool maximised() const { return maximised_; }

  private:
    Size normal_, before_{0, 0};
    bool fullscreen_ = false, maximised_;
    std::uint64_t settled_at_us_ = 0, changed_at_us_ = 0;
    bool changed_ = false; // normal_ changed, from before_, at changed_at_us_
};

} // namespace core
