// The notice and the recording's sign over the window's picture, on SDL's video driver that
// draws into memory: no display is needed. What the window shows has them; what the captures
// take never does.
#include "hosts/core/overlay.hpp"
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/screen_view.hpp"
#include "screen/changed_boxes.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr BYTE GREY = 1, BLUE = 2;

// The whole screen in one colour.
capture::Frame flat_screen(BYTE index) {
    capture::Frame frame;
    frame.pixels.fill(index);
    frame.colours[GREY] = {40, 40, 40};
    frame.colours[BLUE] = {0, 0, 63};
    return frame;
}

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

class WindowNotices : public testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(
            view_.emplace().open("Orchard", {960, 720}, false, desktop::Scaling::SHARP, error))
            << error;
        view_->show(flat_screen(GREY), screen::whole_screen());
    }
    void TearDown() override {
        view_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Surface* surface() const { return SDL_GetWindowSurface(view_->window()); }
    Rgb at(int x, int y) const {
        SDL_Surface* s = surface();
        const auto* row = static_cast<const BYTE*>(s->pixels) + y * s->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        return {r, g, b};
    }
    // The picture's place in the window's pixels.
    core::Area picture() const {
        const core::Letterbox box = core::letterbox(surface()->w, surface()->h);
        return {int(std::lround(box.x)), int(std::lround(box.y)), int(std::lround(box.width)),
                int(std::lround(box.height))};
    }
    // The window's pixels under an overlay, a row after another.
    std::vector<Rgb> under(const core::Overlay& o) const {
        std::vector<Rgb> pixels;
        for (int y = o.y; y < o.y + o.height; ++y)
            for (int x = o.x; x < o.x + o.width; ++x) pixels.push_back(at(x, y));
        return pixels;
    }
    // How many of the overlay's pixels the window does not show as the overlay says: its
    // letters white, its box darker than the picture it lies over.
    int not_shown(const core::Overlay& o, int picture_level) const {
        int wrong = 0;
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) {
                const Rgb shown = at(o.x + x, o.y + y);
                const std::uint32_t wanted = o.at(x, y);
                if (wanted == core::OVERLAY_TEXT)
                    wrong += shown != Rgb{255, 255, 255};
                else if (wanted == core::OVERLAY_BACKGROUND)
                    wrong += std::max({shown.red, shown.green, shown.blue}) > picture_level / 3;
            }
        return wrong;
    }

    std::optional<desktop::ScreenView> view_;
};

// The screen saved as a PNG into folder; the file's bytes.
std::string screenshot(const capture::Frame& shown, const std::filesystem::path& folder) {
    std::filesystem::path saved;
    desktop::Captures captures(
        "orchard", [&](const std::string& said) { saved = said.substr(said.rfind(' ') + 1); },
        folder);
    captures.screenshot(shown);
    return fixture::contents(saved);
}

TEST_F(WindowNotices, TheWindowShowsTheNoticeAndTheScreenshotNeverHasIt) {
    fixture::ScratchDirectory folder;
    const std::string before = screenshot(view_->shown(), folder.path());
    const std::string text = "screen saved to /home/player/Pictures/orchard-2026-12-30.png";
    view_->set_notice(text);
    const core::Overlay notice = core::notice_overlay(text, picture());
    EXPECT_EQ(not_shown(notice, 162), 0);
    EXPECT_EQ(at(notice.x - 1, notice.y - 1), (Rgb{162, 162, 162})) << "the picture around it";
    EXPECT_EQ(at(picture().x + 1, picture().y + 1), (Rgb{162, 162, 162}));
    EXPECT_EQ(view_->shown().pixels, flat_screen(GREY).pixels);
    EXPECT_EQ(screenshot(view_->shown(), folder.path()), before);

    view_->set_notice(std::nullopt); // its time is up
    EXPECT_TRUE(under(notice) == std::vector<Rgb>(notice.argb.size(), Rgb{162, 162, 162}));
}

// A screen that changes under the notice keeps it on top, drawn once over the new picture as
// a whole window's drawing draws it.
TEST_F(WindowNotices, TheNoticeStaysOverAPictureThatChangesUnderIt) {
    const std::string text = "recording to /tmp/orchard.gif (Shift+F12 stops)";
    view_->set_notice(text);
    capture::Frame changed = flat_screen(GREY);
    std::fill(changed.pixels.begin(), changed.pixels.begin() + 50 * 320, BLUE); // the top rows
    screen::Boxes boxes;
    boxes.box[0] = {0, 0, 320, 50};
    boxes.count = 1;
    view_->show(changed, boxes);
    const core::Overlay notice = core::notice_overlay(text, picture());
    const std::vector<Rgb> shown = under(notice);
    EXPECT_EQ(not_shown(notice, 255), 0);
    view_->redraw();
    EXPECT_TRUE(under(notice) == shown) << "drawn otherwise than a whole window's drawing";
}

// Paused, the window shows each 6-bit part of each colour at two fifths of its level, rounded
// down, the levels the page is handed too; the screen and its captures stay as they are.
TEST_F(WindowNotices, APausedPictureIsDimmedByTheOneRule) {
    fixture::ScratchDirectory folder;
    capture::Frame screen = flat_screen(GREY);
    screen.colours[GREY] = {32, 40, 63};
    view_->show(screen, screen::whole_screen());
    const std::string before = screenshot(view_->shown(), folder.path());
    const int x = picture().x + 1, y = picture().y + 1;
    EXPECT_EQ(at(x, y), (Rgb{130, 162, 255}));
    view_->set_dimmed(true);
    EXPECT_EQ(at(x, y), (Rgb{48, 65, 101}));
    EXPECT_EQ(screenshot(view_->shown(), folder.path()), before);
    view_->set_dimmed(false);
    EXPECT_EQ(at(x, y), (Rgb{130, 162, 255}));
}

TEST_F(WindowNotices, TheRecordingSignShowsWhileItIsOn) {
    const core::Overlay sign = core::recording_overlay(picture());
    const int scale = core::overlay_scale(picture().height); // the dot's middle: padding + 4
    const int middle_x = sign.x + 7 * scale, middle_y = sign.y + 7 * scale;
    ASSERT_EQ(sign.at(middle_x - sign.x, middle_y - sign.y), core::RECORDING_RED);
    view_->set_recording_sign(true);
    EXPECT_EQ(at(middle_x, middle_y), (Rgb{0xE0, 0x20, 0x20}));
    EXPECT_EQ(not_shown(sign, 162), 0);
    view_->set_recording_sign(false);
    EXPECT_EQ(at(middle_x, middle_y), (Rgb{162, 162, 162}));
}

} // namespace
