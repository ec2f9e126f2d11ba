#pragma once
// The parts of the screen that differ from the screen shown before: what a window draws again,
// and what a recording stores of a frame. Each part is a run of changed rows, as wide as the
// changes in them; there are at most MOST_BOXES, the last taking in all that follows it.
#include "pc/pc.hpp"

#include <array>
#include <optional>

namespace screen {

struct Box {
    int x = 0, y = 0, width = 0, height = 0; // in screen pixels
    bool operator==(const Box&) const = default;
};

inline constexpr int MOST_BOXES = 16;

struct Boxes {
    std::array<Box, MOST_BOXES> box{};
    int count = 0; // 0: nothing changed
    const Box* begin() const { return box.data(); }
    const Box* end() const { return box.data() + count; }
};

using ScreenPixels = std::array<BYTE, pc::SCREEN_BYTES>;

// What changed from before to now; the whole screen in one box when the colours changed.
Boxes changed_boxes(const ScreenPixels& before, const ScreenPixels& now);
Boxes whole_screen();

// The screen a window last showed, and what changed since.
class ShownScreen {
  public:
    // The PC's screen, when it changed since it was last taken (the PC's flag is cleared): the
    // boxes to draw again, none when every pixel is as shown. Nothing when it did not change.
    // The first screen, and any screen after a new colour table, is one whole box.
    std::optional<Boxes> take(pc::Hardware& pc);
    const ScreenPixels& pixels() const { return pixels_; }
    const pc::ColourTable& colours() const { return colours_; }

  private:
    ScreenPixels pixels_{};
    pc::ColourTable colours_{};
    bool have_ = false;
};

} // namespace screen
