// What every window host decides, on a clock of our own: no window, no browser.
#include "hosts/core/captures.hpp"
#include "hosts/core/command_keys.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/core/overlay.hpp"
#include "hosts/core/pause.hpp"
#include "hosts/core/pc_clock.hpp"
#include "hosts/core/session.hpp"
#include "hosts/core/window_fit.hpp"
#include "pc/font.hpp"
#include "screen/changed_boxes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using core::KeyAction;
using core::PauseEvent;
using pc::KeyName;

constexpr pc::KeyState NO_KEYS{};
constexpr pc::KeyState CTRL{false, true, false, false, false};
constexpr pc::KeyState SHIFT{true, false, false, false, false};
constexpr pc::KeyState ALT{false, false, true, false, false};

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

// Every state of the pause against every event: the player's pause and the background's are
// apart, and only the player ends the player's.
TEST(Pause, EveryEventInEveryState) {
    using core::PauseEvent;
    struct Row {
        std::vector<PauseEvent> events;
        bool pause_when_inactive;
        bool paused, by_player;
    };
    const Row rows[] = {
        {{}, true, false, false},
        {{PauseEvent::PAUSE_KEY}, true, true, true},
        {{PauseEvent::PAUSE_KEY, PauseEvent::PAUSE_KEY}, true, false, false},
        {{PauseEvent::HIDDEN}, true, true, false},
        {{PauseEvent::HIDDEN}, false, true, false}, // hidden pauses whatever the setting
        {{PauseEvent::HIDDEN, PauseEvent::SHOWN}, true, false, false},
        {{PauseEvent::FOCUS_LOST}, true, true, false},
        {{PauseEvent::FOCUS_LOST}, false, false, false},
        {{PauseEvent::FOCUS_LOST, PauseEvent::FOCUS_GAINED}, true, false, false},
        {{PauseEvent::PAUSE_KEY, PauseEvent::FOCUS_LOST, PauseEvent::FOCUS_GAINED},
         true,
         true,
         true}, // the window coming back does not end the player's pause
        {{PauseEvent::HIDDEN, PauseEvent::PAUSE_KEY, PauseEvent::SHOWN}, true, true, true},
        {{PauseEvent::FOCUS_LOST, PauseEvent::HIDDEN, PauseEvent::SHOWN}, true, true, false},
        {{PauseEvent::FOCUS_LOST, PauseEvent::HIDDEN, PauseEvent::SHOWN, PauseEvent::FOCUS_GAINED},
         true,
         false,
         false},
        {{PauseEvent::PAUSE_KEY, PauseEvent::HIDDEN, PauseEvent::PAUSE_KEY}, true, true, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        core::PauseState pause(rows[i].pause_when_inactive);
        for (PauseEvent event : rows[i].events) pause.on(event);
        EXPECT_EQ(pause.paused(), rows[i].paused) << "row " << i;
        EXPECT_EQ(pause.by_player(), rows[i].by_player) << "row " << i;
    }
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

// The PC's clock steps only to the moments it is given; its time of day follows from where
// it was set, across midnight.
TEST(PcClock, StepsToItsMomentsAndReadsTheTimeOfDayFromThere) {
    core::PcClock clock;
    clock.set_time_of_day(core::DAY_US - 1'000);
    clock.step_to(400);
    EXPECT_EQ(clock.time_of_day_us(), core::DAY_US - 600);
    clock.step_to(300); // never back
    EXPECT_EQ(clock.now_us(), 400u);
    clock.step_to(1'500);
    EXPECT_EQ(clock.time_of_day_us(), 500u);
    clock.set_time_of_day(7'000);
    clock.step_to(1'600);
    EXPECT_EQ(clock.time_of_day_us(), 7'100u);
}

// Where the PC's moments fall on the real clock: a late wake-up is made up by the next waits,
// one far behind takes up from the real clock, and a replay's speed divides the waits.
TEST(Pacer, MakesUpSmallLatenessAndTakesUpFromFarBehind) {
    core::Pacer pacer;
    pacer.anchor(1'000, 50'000);
    EXPECT_EQ(pacer.due_us(56'000), 105'000u);
    pacer.reached(56'000, 135'000); // 30 ms late: the next moment is still due on time
    EXPECT_EQ(pacer.due_us(111'000), 160'000u);
    pacer.reached(111'000, 160'000 + core::Pacer::FAR_BEHIND_US + 1); // far behind
    EXPECT_EQ(pacer.due_us(166'000), 160'000u + core::Pacer::FAR_BEHIND_US + 1 + 55'000);
    EXPECT_EQ(pacer.pc_at(0, 111'000), 111'000u); // never before the PC's clock
    pacer.set_speed(4, 200'000, 1'000'000);
    EXPECT_EQ(pacer.due_us(240'000), 1'010'000u);
    EXPECT_EQ(pacer.pc_at(1'010'000, 0), 240'000u);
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
        {KeyName::F12, ALT, KeyAction::SCREENSHOT},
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
// width at 4:3.
TEST(Letterbox, WholeBlocksOfTheMonitorsShapeTheLargestThatFitsCentred) {
    EXPECT_EQ(core::block_of_width(1), (core::Block{1, 1}));
    EXPECT_EQ(core::block_of_width(2), (core::Block{2, 2}));
    EXPECT_EQ(core::block_of_width(3), (core::Block{3, 4}));
    EXPECT_EQ(core::block_of_width(4), (core::Block{4, 5}));
    EXPECT_EQ(core::block_of_width(5), (core::Block{5, 6}));
    EXPECT_EQ(core::block_of_width(8), (core::Block{8, 10}));
    struct Row {
        int width, height;
        bool whole;
        core::Letterbox box;
    };
    const Row rows[] = {
        {960, 720, true, {160, 160, 640, 400}},    // 3x4 needs 800 rows: 2x2
        {960, 800, true, {0, 0, 960, 800}},        // 3x4 exactly
        {1280, 1024, true, {0, 12, 1280, 1000}},   // 4x5
        {1920, 1080, true, {320, 40, 1280, 1000}}, // 5x6 needs 1200 rows
        {1920, 1200, true, {160, 0, 1600, 1200}},  // 5x6
        {320, 240, true, {0, 20, 320, 200}},       // 1x1
        {160, 120, true, {0, 0, 160, 120}},        // below one block: sharp
        {1280, 400, true, {320, 0, 640, 400}},     // a wide window: 2x2, centred
        {1281, 401, true, {320, 0, 640, 400}},     // centred on whole pixels
        {1280, 400, false, {(1280 - 400 * 4.0 / 3) / 2, 0, 400 * 4.0 / 3, 400}},
        {640, 1000, false, {0, 260, 640, 480}},
    };
    for (const Row& row : rows) {
        const core::Letterbox box = core::letterbox(row.width, row.height, row.whole);
        EXPECT_DOUBLE_EQ(box.x, row.box.x) << row.width << "x" << row.height;
        EXPECT_DOUBLE_EQ(box.y, row.box.y) << row.width << "x" << row.height;
        EXPECT_DOUBLE_EQ(box.width, row.box.width) << row.width << "x" << row.height;
        EXPECT_DOUBLE_EQ(box.height, row.box.height) << row.width << "x" << row.height;
    }
}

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

// A notice's lines: its own line breaks kept, a long line broken after a "/" or at a space, a
// word longer than a line cut, and no more than NOTICE_LINES lines.
TEST(NoticeLines, BreakAtSlashesAndSpacesAndEndInDotsWhenTooLong) {
    struct Case {
        const char* text;
        int columns;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"screen saved", 20, {"screen saved"}},
        {"screen saved to /home/me/Pictures/a.png",
         20,
         {"screen saved to", "/home/me/Pictures/", "a.png"}},
        {"first\nsecond", 20, {"first", "second"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab   cd", 4, {"ab", "cd"}},
        {"a  b", 1, {"a  b"}}, // a line is at least four letters
        {"1\n2\n3\n4\n5\n6", 20, {"1", "2", "3", "4", "5..."}},
        {"one\ntwo\nthree\nfour\nfive five five\nsix",
         10,
         {"one", "two", "three", "four", "five fi..."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::notice_lines(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
}

// The notice is the PC's letters, white on a dark box, each letter pixel a block as large as
// the picture's size asks; it sits centred along the picture's top edge, away from the bucket.
TEST(NoticeOverlay, ThePcsLettersInADarkBoxAlongThePicturesTop) {
    struct Case {
        core::Area picture;
        int scale;
    };
    for (const Case& c :
         {Case{{0, 0, 320, 240}, 1}, Case{{100, 50, 960, 720}, 2}, Case{{0, 0, 1440, 1080}, 3}}) {
        const core::Overlay notice = core::notice_overlay("Hi!", c.picture);
        const int padding = 3 * c.scale, margin = 4 * c.scale;
        ASSERT_EQ(notice.width, 3 * 8 * c.scale + 2 * padding);
        ASSERT_EQ(notice.height, 8 * c.scale + 2 * padding);
        EXPECT_EQ(notice.x, c.picture.x + (c.picture.width - notice.width) / 2);
        EXPECT_EQ(notice.y, c.picture.y + margin);
        int wrong = 0;
        for (int y = 0; y < notice.height; ++y)
            for (int x = 0; x < notice.width; ++x) {
                const int column = (x - padding) / c.scale, row = (y - padding) / c.scale;
                const bool inside = x >= padding && y >= padding && column < 24 && row < 8;
                const bool lit = inside && (pc::glyph(BYTE("Hi!"[column / 8]))[std::size_t(row)] &
                                            (0x80 >> (column % 8)));
                wrong += notice.at(x, y) != (lit ? core::OVERLAY_TEXT : core::OVERLAY_BACKGROUND);
            }
        EXPECT_EQ(wrong, 0) << "at scale " << c.scale;
    }
}

// A long notice wraps within the picture's width, whatever the window's size.
TEST(NoticeOverlay, ALongNoticeStaysWithinThePicture) {
    const std::string path = "cannot write /home/player/Pictures/orchard-2026-12-30-13-53-53.gif: "
                             "No space left on device";
    for (const core::Area picture :
         {core::Area{0, 0, 320, 240}, core::Area{7, 0, 640, 480}, core::Area{0, 30, 960, 720}}) {
        const core::Overlay notice = core::notice_overlay(path, picture);
        EXPECT_GE(notice.x, picture.x);
        EXPECT_LE(notice.x + notice.width, picture.x + picture.width);
        EXPECT_GT(notice.height, 2 * 8 * core::overlay_scale(picture.height))
            << "two lines or more";
    }
}

// While a recording goes on, the notice comes below its sign.
TEST(NoticeOverlay, BelowTheRecordingsSign) {
    const core::Area picture{0, 0, 960, 720};
    const core::Overlay sign = core::recording_overlay(picture);
    const core::Overlay notice = core::notice_overlay(std::string(200, 'x'), picture, true);
    EXPECT_EQ(notice.y, sign.y + sign.height + 8);
    EXPECT_EQ(core::notice_overlay("x", picture, false).y, 8);
}

// The recording sign: a red dot and white letters in the picture's top right corner.
TEST(RecordingOverlay, ARedDotAndLettersAtTheTopRight) {
    const core::Area picture{80, 0, 960, 720};
    const core::Overlay sign = core::recording_overlay(picture);
    EXPECT_EQ(sign.x + sign.width, picture.x + picture.width - 8);
    EXPECT_EQ(sign.y, picture.y + 8);
    EXPECT_EQ(sign.at(6 + 8, 6 + 8), core::RECORDING_RED) << "the dot's middle";
    int red = 0, white = 0;
    for (std::uint32_t pixel : sign.argb) {
        red += pixel == core::RECORDING_RED;
        white += pixel == core::OVERLAY_TEXT;
    }
    EXPECT_EQ(red, 52 * 4); // the dot's 52 pixels, 2 x 2 each
    EXPECT_GT(white, 0);
}

// The boxes found against every pixel compared: every changed pixel lies in a box, no box
// reaches past the changes of its rows, and boxes never overlap.
TEST(ChangedBoxes, CoverEveryChangeAndNothingBeyond) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        core::ScreenPixels before{}, now{};
        for (BYTE& p : before) p = BYTE(random() % 4);
        now = before;
        const int spots = int(random() % 40);
        for (int i = 0; i < spots; ++i) { // rectangles of change, as moving objects make
            const int x = int(random() % 320), y = int(random() % 200);
            const int w = 1 + int(random() % 12), h = 1 + int(random() % 12);
            for (int yy = y; yy < std::min(200, y + h); ++yy)
                for (int xx = x; xx < std::min(320, x + w); ++xx)
                    now[std::size_t(yy * 320 + xx)] ^= 1;
        }
        const core::Boxes boxes = core::changed_boxes(before, now);
        std::vector<int> covering(pc::SCREEN_BYTES, 0);
        for (const core::Box& box : boxes)
            for (int y = box.y; y < box.y + box.height; ++y)
                for (int x = box.x; x < box.x + box.width; ++x)
                    ++covering[std::size_t(y * 320 + x)];
        bool any_change = false;
        for (std::size_t i = 0; i < pc::SCREEN_BYTES; ++i) {
            ASSERT_LE(covering[i], 1) << "boxes overlap, trial " << trial;
            if (before[i] != now[i]) {
                any_change = true;
                ASSERT_EQ(covering[i], 1) << "pixel " << i << " left out, trial " << trial;
            }
        }
        EXPECT_EQ(boxes.count == 0, !any_change);
        for (const core::Box& box : boxes) { // tight: each edge holds a change
            bool top = false, bottom = false, left = false, right = false;
            for (int x = box.x; x < box.x + box.width; ++x) {
                top |= before[std::size_t(box.y * 320 + x)] != now[std::size_t(box.y * 320 + x)];
                const std::size_t b = std::size_t((box.y + box.height - 1) * 320 + x);
                bottom |= before[b] != now[b];
            }
            for (int y = box.y; y < box.y + box.height; ++y) {
                left |= before[std::size_t(y * 320 + box.x)] != now[std::size_t(y * 320 + box.x)];
                const std::size_t r = std::size_t(y * 320 + box.x + box.width - 1);
                right |= before[r] != now[r];
            }
            if (boxes.count < core::MOST_BOXES) {
                EXPECT_TRUE(top && bottom && left && right);
            }
        }
    }
}

TEST(ChangedBoxes, TheFirstScreenAndANewColourTableAreDrawnWhole) {
    pc::power_on();
    core::ShownScreen shown;
    const auto first = shown.take(pc::the_pc());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->box[0], (core::Box{0, 0, 320, 200}));
    EXPECT_EQ(shown.take(pc::the_pc()), std::nullopt); // nothing changed since
    pc::the_pc().video[321] = 5;
    pc::the_pc().screen_changed = true;
    const auto one = shown.take(pc::the_pc());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->count, 1);
    EXPECT_EQ(one->box[0], (core::Box{1, 1, 1, 1}));
    pc::the_pc().colours[3].red = 9;
    pc::the_pc().screen_changed = true;
    EXPECT_EQ(shown.take(pc::the_pc())->box[0], (core::Box{0, 0, 320, 200}));
}

TEST(CaptureNames, ProgramDateAndTime) {
    std::tm local{};
    local.tm_year = 2026 - 1900, local.tm_mon = 11, local.tm_mday = 30;
    local.tm_hour = 9, local.tm_min = 5, local.tm_sec = 7;
    EXPECT_EQ(core::capture_name("orchard-lower", local, ".png"),
              "orchard-lower-20261230-090507.png");
}

// A window keeps its own keys and the keys the program acts on, by character or, for an
// extended key, by scan code; every other key is left to the platform (a browser's reload,
// zoom, find, focus keys).
TEST(CommandKeys, TheWindowKeepsOnlyItsKeysAndTheProgramsLetters) {
    constexpr pc::KeyState CAPS{false, false, false, true, false};
    constexpr pc::KeyState CTRL_SHIFT{true, true, false, false, false};
    const std::string either = "pPiIcCEebBhH", lower = "picebh";
    struct Case {
        KeyName key;
        pc::KeyState state;
        bool either, lower;
    } const cases[] = {
        {KeyName::P, NO_KEYS, true, true},
        {KeyName::P, SHIFT, true, false}, // P: the lowercase program ignores it
        {KeyName::P, CAPS, true, false},
        {KeyName::X, NO_KEYS, false, false},
        {KeyName::DOWN, NO_KEYS, true, false},    // scan code 50h, 'P'
        {KeyName::PAGE_UP, NO_KEYS, true, false}, // 49h, 'I'
        {KeyName::F5, CTRL, true, true},          // 62h, 'b'
        {KeyName::F5, NO_KEYS, false, false},     // 3Fh: reload
        {KeyName::R, CTRL, false, false},
        {KeyName::EQUALS, CTRL, false, false},
        {KeyName::MINUS, CTRL, false, false},
        {KeyName::DIGIT_0, CTRL, false, false},
        {KeyName::F, CTRL, false, false},
        {KeyName::P, CTRL, false, false},
        {KeyName::S, CTRL, false, false},
        {KeyName::D, CTRL, false, false},
        {KeyName::L, CTRL, false, false},
        {KeyName::I, CTRL_SHIFT, false, false},
        {KeyName::LEFT, ALT, false, false},
        {KeyName::BACKSPACE, NO_KEYS, false, false},
        {KeyName::TAB, NO_KEYS, false, false},
        {KeyName::ESCAPE, NO_KEYS, false, false},
        {KeyName::ENTER, NO_KEYS, false, false},
        {KeyName::SPACE, NO_KEYS, false, false},
        {KeyName::F1, NO_KEYS, false, false},
        {KeyName::F3, NO_KEYS, false, false},
        {KeyName::F6, NO_KEYS, false, false},
        {KeyName::F11, NO_KEYS, true, true}, // the window's own keys
        {KeyName::F11, CTRL, true, true},
        {KeyName::F12, NO_KEYS, true, true},
        {KeyName::F12, SHIFT, true, true},
        {KeyName::F12, CTRL, true, true},
        {KeyName::PAUSE, NO_KEYS, true, true},
        {KeyName::ENTER, ALT, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        EXPECT_EQ(core::keeps_key(c.key, c.state, either), c.either);
        EXPECT_EQ(core::keeps_key(c.key, c.state, lower), c.lower);
    }
}

} // namespace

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

} // namespace
