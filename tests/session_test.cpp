// The session: the pause as the window hears it, the title, the keys the window keeps, the
// pointer's column and the notices' time.
#include "hosts/core/monitor.hpp"
#include "hosts/core/session.hpp"
#include "support/key_states.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using core::KeyAction;
using core::PauseEvent;
using pc::KeyName;
using namespace test_keys;

// The events a pause hears, the setting's change among them.
enum class Event { PAUSE, HIDE, SHOW, FOCUS_LOST, FOCUS_BACK, SETTING_OFF, SETTING_ON };

bool apply(core::Session& session, Event event) {
    switch (event) {
    case Event::PAUSE:
        return session.key_pressed(KeyName::PAUSE, NO_KEYS, false) == KeyAction::PAUSE_CHANGED;
    case Event::HIDE:
        return session.on_pause_event(PauseEvent::HIDDEN);
    case Event::SHOW:
        return session.on_pause_event(PauseEvent::SHOWN);
    case Event::FOCUS_LOST:
        return session.on_pause_event(PauseEvent::FOCUS_LOST);
    case Event::FOCUS_BACK:
        return session.on_pause_event(PauseEvent::FOCUS_GAINED);
    case Event::SETTING_OFF:
        return session.set_pause_when_inactive(false);
    case Event::SETTING_ON:
        return session.set_pause_when_inactive(true);
    }
    return false;
}

// Every state the pause can be in, each reached by events from a running game, against every
// event: whether the game then stands still, and whether it is the player's pause.
TEST(SessionPause, EveryStateAgainstEveryEvent) {
    struct State {
        const char* name;
        std::vector<Event> reached_by;
    };
    const State states[] = {
        {"running", {}},
        {"player's pause", {Event::PAUSE}},
        {"hidden", {Event::HIDE}},
        {"unfocused", {Event::FOCUS_LOST}},
        {"unfocused, setting off", {Event::SETTING_OFF, Event::FOCUS_LOST}},
        {"player's pause, hidden", {Event::PAUSE, Event::HIDE}},
        {"hidden, then Pause", {Event::HIDE, Event::PAUSE}},
        {"player's pause, unfocused", {Event::PAUSE, Event::FOCUS_LOST}},
    };
    struct Expected {
        bool paused, by_player;
    };
    // One row a state, one column an event, in the order of Event.
    const Expected table[][7] = {
        // PAUSE           HIDE           SHOW            FOCUS_LOST     FOCUS_BACK     OFF ON
        {{1, 1}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}}, // running
        {{0, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, // player's pause
        {{1, 1}, {1, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}, // hidden
        {{1, 1}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}}, // unfocused
        {{1, 1}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}}, // unfocused, setting off
        {{1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, // player's pause, hidden
        {{1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, // hidden, then Pause
        {{1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, // player's pause, unfocused
    };
    const Event events[] = {Event::PAUSE,      Event::HIDE,       Event::SHOW,
                            Event::FOCUS_LOST, Event::FOCUS_BACK, Event::SETTING_OFF,
                            Event::SETTING_ON};
    for (std::size_t s = 0; s < std::size(states); ++s)
        for (std::size_t e = 0; e < std::size(events); ++e) {
            core::Session session("Orchard", true);
            for (Event event : states[s].reached_by) apply(session, event);
            const bool was_paused = session.paused();
            const bool changed = apply(session, events[e]);
            EXPECT_EQ(session.paused(), table[s][e].paused) << states[s].name << ", event " << e;
            EXPECT_EQ(session.paused_by_player(), table[s][e].by_player)
                << states[s].name << ", event " << e;
            EXPECT_EQ(changed, was_paused != session.paused()) << states[s].name << ", event " << e;
        }
}

TEST(SessionTitle, SaysEachStateAndBothWhenBoth) {
    struct Row {
        bool paused, muted, recording;
        const char* title;
    };
    const Row rows[] = {
        {false, false, false, "Orchard"},
        {true, false, false, "[PAUSED] Orchard"},
        {false, true, false, "[MUTED] Orchard"},
        {true, true, false, "[PAUSED] [MUTED] Orchard"},
        {false, false, true, "[REC] Orchard"},
        {true, true, true, "[PAUSED] [MUTED] [REC] Orchard"},
    };
    for (const Row& row : rows) {
        core::Session session("Orchard", true);
        if (row.paused) session.on_pause_event(PauseEvent::HIDDEN);
        session.set_muted(row.muted);
        session.set_recording(row.recording);
        EXPECT_EQ(session.title(), row.title);
    }
}

// The keys a window keeps, and what each does; each acts once however long it is held.
TEST(SessionKeys, TheWindowsKeysActAndNeverReachThePc) {
    struct Row {
        KeyName key;
        pc::KeyState state;
        KeyAction action;
    };
    const Row rows[] = {
        {KeyName::F11, NO_KEYS, KeyAction::FULLSCREEN},
        {KeyName::ENTER, ALT, KeyAction::FULLSCREEN},
        {KeyName::KEYPAD_ENTER, ALT, KeyAction::FULLSCREEN},
        {KeyName::PAUSE, NO_KEYS, KeyAction::PAUSE_CHANGED},
        {KeyName::F11, CTRL, KeyAction::PAUSE_CHANGED},
        {KeyName::F12, CTRL, KeyAction::MUTE_CHANGED},
        {KeyName::F12, NO_KEYS, KeyAction::SCREENSHOT},
        {KeyName::F12, ALT, KeyAction::VIDEO},
        {KeyName::F12, SHIFT, KeyAction::RECORDING},
        {KeyName::F10, CTRL, KeyAction::GRAB_CHANGED},
        {KeyName::F10, NO_KEYS, KeyAction::TYPED},
        {KeyName::P, NO_KEYS, KeyAction::TYPED},
        {KeyName::F5, CTRL, KeyAction::TYPED},
        {KeyName::ENTER, NO_KEYS, KeyAction::TYPED},
        {KeyName::LEFT_ALT, ALT, KeyAction::NOT_OURS},
    };
    for (const Row& row : rows) {
        pc::power_on();
        core::Session session("Orchard", true);
        EXPECT_EQ(session.key_pressed(row.key, row.state, false), row.action) << int(row.key);
        const bool typed = pc::the_pc().keyboard.count > 0;
        EXPECT_EQ(typed, row.action == KeyAction::TYPED) << int(row.key);
        if (row.action != KeyAction::TYPED && row.action != KeyAction::NOT_OURS) {
            EXPECT_EQ(session.key_pressed(row.key, row.state, true), KeyAction::TAKEN);
        }
    }
    core::Session session("Orchard", true);
    session.key_pressed(KeyName::F12, CTRL, false);
    EXPECT_TRUE(session.muted());
    session.key_pressed(KeyName::F12, CTRL, false);
    EXPECT_FALSE(session.muted());
}

// Keys typed while the game stands still go nowhere, an Alt code too; after the pause they
// are typed again, and the Alt code's character wakes the key wait as it is let go.
TEST(SessionKeys, NothingIsTypedWhilePausedAndAnAltCodeTypesOnRelease) {
    pc::power_on();
    core::Session session("Orchard", true);
    session.on_pause_event(PauseEvent::HIDDEN);
    EXPECT_EQ(session.key_pressed(KeyName::P, NO_KEYS, false), KeyAction::TAKEN);
    EXPECT_EQ(session.key_pressed(KeyName::KEYPAD_1, ALT, false), KeyAction::TAKEN);
    EXPECT_FALSE(session.key_released(KeyName::LEFT_ALT));
    EXPECT_EQ(pc::the_pc().keyboard.count, 0);
    session.on_pause_event(PauseEvent::SHOWN);
    for (KeyName digit : {KeyName::KEYPAD_1, KeyName::KEYPAD_1, KeyName::KEYPAD_2})
        EXPECT_EQ(session.key_pressed(digit, ALT, false), KeyAction::TAKEN);
    EXPECT_EQ(pc::the_pc().keyboard.count, 0);
    EXPECT_TRUE(session.key_released(KeyName::LEFT_ALT));
    ASSERT_EQ(pc::the_pc().keyboard.count, 1);
    const pc::KeyBuffer& buffer = pc::the_pc().keyboard;
    EXPECT_EQ(buffer.keys[std::size_t(buffer.first)].character, 'p');
}

// The pointer beyond the picture, on any side and however far, is at the nearest edge.
TEST(SessionPointer, BeyondThePictureItIsAtTheNearestEdge) {
    const core::Letterbox box = core::letterbox(1280, 800); // bars left and right
    ASSERT_DOUBLE_EQ(box.x, (1280 - 800 * 4.0 / 3) / 2);
    struct Row {
        double x, y;
        WORD column, row;
    };
    const Row rows[] = {
        {box.x + box.width / 2, 400, 160, 100}, // the middle
        {box.x - 1, 400, 0, 100},               // in the bar on the left
        {-5000, 400, 0, 100},                   // far beyond the window
        {box.x + box.width + 1, 400, 319, 100}, // in the bar on the right
        {1e9, 400, 319, 100},
        {box.x + box.width / 2, -3, 160, 0},    // above the window
        {box.x + box.width / 2, 900, 160, 199}, // below it, where the buttons are on a page
        {box.x + 0.4 * box.width / 320, 400, 0, 100},
        {box.x + 1.01 * box.width / 320, 400, 1, 100},
    };
    core::Session session("Orchard", true);
    for (const Row& row : rows) {
        session.pointer_at(row.x, row.y, box);
        EXPECT_EQ(session.pointer_column(), row.column) << row.x;
        EXPECT_EQ(session.pointer_row(), row.row) << row.y;
    }
    session.pointer_at(10, 10, core::Letterbox{0, 0, 0, 0}); // a window of no size
    EXPECT_EQ(session.pointer_column(), 0);
}

struct WindowSize {
    int width, height;
};
void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}
class PointerMapping : public ::testing::TestWithParam<WindowSize> {};

TEST_P(PointerMapping, EveryColumnAndRowIsReachedFromItsCentre) {
    const auto [width, height] = GetParam();
    const core::Letterbox box = core::letterbox(width, height);
    EXPECT_NEAR(box.width * 3, box.height * 4, 1e-9);
    // The pointer over a window pixel, as the desktop hands the session a motion: at the
    // pixel's centre.
    core::Session session("Orchard", true);
    const auto column_over = [&](int x) {
        session.pointer_at(x + 0.5, box.y, box);
        return session.pointer_column();
    };
    const auto row_over = [&](int y) {
        session.pointer_at(box.x, y + 0.5, box);
        return session.pointer_row();
    };
    for (int column = 0; column < pc::SCREEN_WIDTH; ++column) {
        const int x = int(std::floor(box.x + (column + 0.5) * box.width / pc::SCREEN_WIDTH));
        ASSERT_EQ(column_over(x), column) << width << "x" << height;
    }
    for (int row = 0; row < pc::SCREEN_HEIGHT; ++row) {
        const int y = int(std::floor(box.y + (row + 0.5) * box.height / pc::SCREEN_HEIGHT));
        ASSERT_EQ(row_over(y), row);
    }
    EXPECT_EQ(column_over(0), 0); // over a bar: the nearest edge
    EXPECT_EQ(column_over(width - 1), 319);
    EXPECT_EQ(row_over(height - 1), 199);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PointerMapping,
                         ::testing::Values(WindowSize{960, 720}, WindowSize{320, 240},
                                           WindowSize{1280, 720}, WindowSize{1920, 1080},
                                           WindowSize{800, 900}, WindowSize{333, 1000},
                                           WindowSize{1000, 333}, WindowSize{3840, 2160}),
                         [](const auto& param_info) {
                             return std::to_string(param_info.param.width) + "x" +
                                    std::to_string(param_info.param.height);
                         });

// Integer scaling: each width of block with the height nearest 1.2 times it (the monitor's
// pixel), the largest whose 320 x 200 blocks fit, centred; sharp scaling fills the height or the

// A grabbed mouse moves the pointer by its motions, from where it was, held within the
// picture: pushing on past an edge and turning back moves it at once. The grab holds only
// while the game runs, and Ctrl+F10 lets it go and takes it again.
TEST(SessionPointer, AGrabbedMouseMovesThePointerWithinThePicture) {
    const core::Letterbox box = core::letterbox(960, 720); // 3 window pixels a column
    core::Session session("Orchard", true);
    session.pointer_moved_by(0, 0, box); // from the middle, where it starts
    EXPECT_EQ(session.pointer_column(), 160);
    EXPECT_EQ(session.pointer_row(), 100);
    session.pointer_at(30.5, 300.5, box);
    session.pointer_moved_by(30, 0, box);
    EXPECT_EQ(session.pointer_column(), 20);
    session.pointer_moved_by(-5000, 0, box);
    EXPECT_EQ(session.pointer_column(), 0);
    session.pointer_moved_by(3, 0, box); // back at once: no distance stored beyond the edge
    EXPECT_EQ(session.pointer_column(), 1);
    session.pointer_moved_by(1e6, 1e6, box);
    EXPECT_EQ(session.pointer_column(), 319);
    EXPECT_EQ(session.pointer_row(), 199);
    session.pointer_moved_by(-3, 0, box);
    EXPECT_EQ(session.pointer_column(), 318);

    EXPECT_FALSE(session.grabbing());
    session.set_grab_wanted(true);
    EXPECT_TRUE(session.grabbing());
    session.on_pause_event(PauseEvent::FOCUS_LOST);
    EXPECT_FALSE(session.grabbing()); // paused: the desktop has its pointer back
    session.on_pause_event(PauseEvent::FOCUS_GAINED);
    EXPECT_TRUE(session.grabbing());
    EXPECT_EQ(session.key_pressed(KeyName::F10, CTRL, false), KeyAction::GRAB_CHANGED);
    EXPECT_FALSE(session.grabbing());
    EXPECT_EQ(session.key_pressed(KeyName::F10, CTRL, false), KeyAction::GRAB_CHANGED);
    EXPECT_TRUE(session.grabbing());
}

TEST(SessionNotices, ANoticeStaysThreeSecondsAndANewerOneTakesItsPlace) {
    core::Session session("Orchard", true);
    EXPECT_EQ(session.notice(0), std::nullopt);
    session.say("saved", 1'000'000);
    EXPECT_EQ(session.notice(3'999'999), "saved");
    EXPECT_EQ(session.notice_ends_us(2'000'000), 4'000'000u);
    EXPECT_EQ(session.notice(4'000'000), std::nullopt);
    session.say("first", 5'000'000);
    session.say("second", 6'000'000);
    EXPECT_EQ(session.notice(8'500'000), "second");
}

} // namespace
