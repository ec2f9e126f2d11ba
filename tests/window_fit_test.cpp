// The window's size on the display.
#include "hosts/core/window_fit.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The window fits the display's usable area with its frame, whatever the display: the first
// one as the largest 4:3 up to 960x720, a size given or remembered reduced side by side, and
// its title bar never out of reach.
TEST(WindowFit, TheWindowAndItsTitleBarFitTheUsableArea) {
    const core::Frame frame{30, 2, 2, 2};
    struct Row {
        core::Area usable;
        core::Size first;
        core::Size wanted, fitted;
        core::Point place; // of the fitted size
    };
    const Row rows[] = {
        {{0, 0, 1920, 1080}, {960, 720}, {960, 720}, {960, 720}, {480, 194}},
        {{0, 0, 1280, 720}, {916, 687}, {960, 720}, {960, 688}, {160, 30}},
        {{0, 0, 1280, 1024}, {960, 720}, {5000, 4000}, {1276, 992}, {2, 30}},
        {{0, 27, 1366, 741}, {944, 708}, {1920, 1061}, {1362, 709}, {2, 57}}, // a panel above
        {{1920, 0, 1280, 1024},
         {960, 720},
         {800, 600},
         {800, 600},
         {2160, 226}},                                                   // a second display
        {{0, 0, 300, 200}, {320, 240}, {960, 720}, {320, 240}, {2, 30}}, // never below 320x240
    };
    for (const Row& row : rows) {
        const std::string name =
            std::to_string(row.usable.width) + "x" + std::to_string(row.usable.height);
        EXPECT_EQ(core::first_window(row.usable, frame), row.first) << name;
        EXPECT_EQ(row.first.width * 3, row.first.height * 4) << name;
        const core::Size fitted = core::fitted_window(row.wanted, row.usable, frame);
        EXPECT_EQ(fitted, row.fitted) << name;
        const core::Point place = core::window_place(fitted, row.usable, frame);
        EXPECT_EQ(place, row.place) << name;
        EXPECT_GE(place.y - frame.top, row.usable.y) << name; // the title bar within reach
        if (fitted.height + frame.top + frame.bottom <= row.usable.height) {
            EXPECT_LE(place.y + fitted.height + frame.bottom, row.usable.y + row.usable.height)
                << name;
        }
    }
}

// A window made smaller (or larger) than --window takes, as a window system without a window
// manager allows, is remembered as the nearest size it takes.
TEST(WindowFit, ASizeTheOptionRefusesIsRememberedAsTheNearestItTakes) {
    using core::Size;
    const struct {
        Size reported, remembered;
    } rows[] = {{{200, 150}, {320, 240}}, {{1, 1}, {320, 240}},         {{100, 600}, {320, 600}},
                {{640, 90}, {640, 240}},  {{20000, 500}, {16384, 500}}, {{320, 240}, {320, 240}}};
    for (const auto& row : rows) {
        core::WindowMemory memory({960, 720}, false);
        memory.resized(row.reported, 1'000'000);
        EXPECT_EQ(memory.normal(), row.remembered)
            << row.reported.width << "x" << row.reported.height;
    }
}

// What the window remembers: the sizes the player gave it as a plain window, none of those the
// window system reports for full screen and maximised, nor as the window leaves them.
TEST(WindowFit, OnlyAPlainWindowsSizeIsRemembered) {
    using core::Size;
    core::WindowMemory memory({960, 720}, false);
    memory.resized({800, 600}, 1'000'000);
    EXPECT_EQ(memory.normal(), (Size{800, 600}));
    memory.state(true, false, 2'000'000); // full screen
    memory.resized({1280, 1024}, 2'000'100);
    EXPECT_EQ(memory.normal(), (Size{800, 600}));
    memory.state(false, false, 3'000'000); // back: the full size reported once more, late
    memory.resized({1280, 1024}, 3'000'100);
    EXPECT_EQ(memory.normal(), (Size{800, 600}));
    memory.resized({800, 600}, 3'000'200); // restored: settled
    memory.resized({700, 500}, 3'100'000); // the player's again at once
    EXPECT_EQ(memory.normal(), (Size{700, 500}));
    memory.state(false, false, 5'000'000); // nothing changed: no settling
    memory.resized({640, 480}, 5'000'100);
    EXPECT_EQ(memory.normal(), (Size{640, 480}));

    // Maximised: the new size may come just before the state says so.
    memory.resized({1920, 1061}, 6'000'000);
    memory.state(false, true, 6'000'050);
    EXPECT_TRUE(memory.maximised());
    EXPECT_EQ(memory.normal(), (Size{640, 480}));
    memory.resized({1920, 1061}, 6'100'000);
    EXPECT_EQ(memory.normal(), (Size{640, 480}));
    memory.state(false, false, 7'000'000); // restored
    EXPECT_FALSE(memory.maximised());
    memory.resized({640, 480}, 7'000'100);
    memory.resized({900, 700}, 9'000'000); // a player's size long after
    EXPECT_EQ(memory.normal(), (Size{900, 700}));
    memory.state(false, true, 12'000'000); // maximised long after: that size stays
    EXPECT_EQ(memory.normal(), (Size{900, 700}));

    // A late full size after leaving, with no restoring size at all: after the settling time
    // the player's sizes count again.
    core::WindowMemory bare({960, 720}, false);
    bare.state(true, false, 0);
    bare.state(false, false, 1'000'000);
    bare.resized({1280, 1024}, 1'000'100);
    EXPECT_EQ(bare.normal(), (Size{960, 720}));
    bare.resized({1000, 750}, 1'000'000 + core::WindowMemory::SETTLING_US);
    EXPECT_EQ(bare.normal(), (Size{1000, 750}));
}

// Full screen is remembered only as the player's keys changed it on the screen, and only where
// the setting says otherwise.
struct FullscreenCase {
    const char* what;
    bool setting;
    std::optional<bool> shown_when_asked; // none: never asked
    bool shown_now;
    std::optional<bool> remembered;
};

TEST(WindowFit, FullScreenIsRememberedOnlyAsTheKeysChangedIt) {
    const std::vector<FullscreenCase> cases{
        {"never asked, though shown full screen (a kiosk)", false, std::nullopt, true, {}},
        {"into full screen", false, false, true, true},
        {"out of full screen", true, true, false, false},
        {"in and out again", false, false, false, {}},
        {"a kiosk that shows it full screen whatever is asked", false, true, true, {}},
        {"no window manager to show it", false, false, false, {}},
        {"out of the full screen an option gave, as the file says", false, true, false, {}},
        {"into the full screen the file says, from a window an option gave", true, false, true, {}},
    };
    for (const FullscreenCase& c : cases)
        EXPECT_EQ(core::fullscreen_to_remember(c.setting, c.shown_when_asked, c.shown_now),
                  c.remembered)
            << c.what;
}

} // namespace
