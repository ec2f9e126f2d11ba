// A game controller through the host core, on a clock of our own: what each button types, how
// fast and how far the stick steers, and the pause.
#include "hosts/core/gamepad.hpp"
#include "hosts/core/session.hpp"
#include "pc/pc.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::Gamepad;
using core::KeyAction;
using core::PadButton;

constexpr std::uint64_t SECOND = 1'000'000;

// The characters in the PC's type-ahead buffer, first typed first.
std::string typed() {
    const pc::KeyBuffer& buffer = pc::the_pc().keyboard;
    std::string characters;
    for (int i = 0; i < buffer.count; ++i)
        characters +=
            char(buffer.keys[std::size_t((buffer.first + i) % pc::KEY_BUFFER_SIZE)].character);
    return characters;
}

struct Fixture : ::testing::Test {
    void SetUp() override { pc::power_on(); }
    core::Session session{"Orchard", true};
    Gamepad pad;
    std::uint64_t now = 5 * SECOND; // the PC's clock (any origin), which a pause stops

    KeyAction press(PadButton button) { return pad.button(button, true, session, now); }
    KeyAction release(PadButton button) { return pad.button(button, false, session, now); }
    // The stick held across for that long, then the column as the program would read it.
    WORD column_after(double across, std::uint64_t us) {
        pad.stick(across, session, now);
        if (!session.paused()) now += us;
        pad.steer(session, now);
        pad.stick(0, session, now);
        return session.pointer_column();
    }
    void put_pointer_at(WORD column) {
        session.pointer_at(column + 0.5, 100, core::Letterbox{0, 0, 320, 200});
    }
};

using PadButtons = Fixture;
using PadStick = Fixture;
using PadPause = Fixture;

// Each button's letter, lowercase (both key tables take it), typed as the button goes down;
// Start's and Back's as they are let go. The others type nothing.
TEST_F(PadButtons, EachTypesItsCommandLetter) {
    struct Row {
        PadButton button;
        const char* on_press;
        const char* on_release;
    };
    const Row rows[] = {
        {PadButton::A, "p", ""},        {PadButton::B, "b", ""},         {PadButton::X, "i", ""},
        {PadButton::Y, "c", ""},        {PadButton::START, "", "h"},     {PadButton::BACK, "", "e"},
        {PadButton::DPAD_LEFT, "", ""}, {PadButton::DPAD_RIGHT, "", ""},
    };
    for (const Row& row : rows) {
        pc::power_on();
        Gamepad fresh;
        const KeyAction pressed = fresh.button(row.button, true, session, now);
        EXPECT_EQ(typed(), row.on_press) << int(row.button);
        EXPECT_EQ(pressed, *row.on_press ? KeyAction::TYPED : KeyAction::TAKEN);
        EXPECT_EQ(fresh.button(row.button, true, session, now), KeyAction::TAKEN)
            << "held, it types nothing more";
        const KeyAction released = fresh.button(row.button, false, session, now);
        EXPECT_EQ(typed(), std::string(row.on_press) + row.on_release) << int(row.button);
        EXPECT_EQ(released, *row.on_release ? KeyAction::TYPED : KeyAction::TAKEN);
    }
    pc::power_on();
    release(PadButton::START); // let go without a press (held as the pad came): nothing
    EXPECT_EQ(typed(), "");
    press(PadButton::A);
    const pc::Key key = pc::the_pc().keyboard.keys[std::size_t(pc::the_pc().keyboard.first)];
    EXPECT_EQ(key.scan, 0x19) << "the P key's scan code, as the keyboard types it";
}

// Beyond the dead zone the speed rises in proportion to the push: full push crosses the
// picture in a second, half push steers at three eighths of that.
TEST_F(PadStick, SpeedRisesWithThePushBeyondTheDeadZone) {
    struct Row {
        WORD from;
        double across;
        std::uint64_t us;
        WORD to;
    };
    const Row rows[] = {
        {0, 1.0, SECOND / 2, 160},      {160, -1.0, SECOND / 4, 80}, {100, 0.5, SECOND, 220},
        {200, -0.5, SECOND, 80},        {100, 0.6, SECOND / 2, 180}, {100, 0.2, 10 * SECOND, 100},
        {100, -0.19, 10 * SECOND, 100}, {100, 0.25, SECOND, 120},    {0, 1.5, SECOND / 2, 160},
    };
    for (const Row& row : rows) {
        put_pointer_at(row.from);
        EXPECT_EQ(column_after(row.across, row.us), row.to)
            << row.across << " for " << row.us << " us from " << row.from;
    }
    EXPECT_DOUBLE_EQ(core::pad_speed(0.5), 0.375);
    EXPECT_DOUBLE_EQ(core::pad_speed(-1.0), -1.0);
}

// The column goes no further than the picture's edges, and turning back moves it at once.
TEST_F(PadStick, StopsAtTheEdgesAndTurnsBackAtOnce) {
    put_pointer_at(300);
    EXPECT_EQ(column_after(1.0, 3 * SECOND), 319);
    EXPECT_EQ(column_after(-1.0, SECOND / 32), 309);
    EXPECT_EQ(column_after(-1.0, 5 * SECOND), 0);
    EXPECT_EQ(column_after(1.0, SECOND / 64), 5);
}

// The D-pad steers at full speed, with the stick or alone; the mouse moved meanwhile is where
// the pad goes on from, and a pad at rest leaves the mouse its column.
TEST_F(PadStick, TheDpadSteersAndTheMouseHasItsSay) {
    put_pointer_at(0);
    press(PadButton::DPAD_RIGHT);
    now += SECOND / 4;
    pad.steer(session, now);
    EXPECT_EQ(session.pointer_column(), 80);
    put_pointer_at(200); // the mouse takes it elsewhere
    now += SECOND / 8;
    pad.steer(session, now);
    EXPECT_EQ(session.pointer_column(), 240);
    release(PadButton::DPAD_RIGHT);
    press(PadButton::DPAD_LEFT);
    pad.stick(-1.0, session, now); // both at once: no faster than either
    now += SECOND / 8;
    pad.steer(session, now);
    EXPECT_EQ(session.pointer_column(), 200);
    release(PadButton::DPAD_LEFT);
    pad.stick(0, session, now);
    put_pointer_at(17);
    now += SECOND;
    pad.steer(session, now);
    EXPECT_EQ(session.pointer_column(), 17);
}

// Start and Back together pause once, and type neither letter; again, they resume. Guide
// pauses and resumes alone. While paused no letter is typed and the stick steers nothing.
TEST_F(PadPause, StartAndBackTogetherOrGuide) {
    EXPECT_EQ(press(PadButton::START), KeyAction::TAKEN);
    EXPECT_EQ(press(PadButton::BACK), KeyAction::PAUSE_CHANGED);
    EXPECT_TRUE(session.paused_by_player());
    EXPECT_EQ(release(PadButton::BACK), KeyAction::TAKEN);
    EXPECT_EQ(press(PadButton::BACK), KeyAction::TAKEN) << "still the same press of both";
    EXPECT_EQ(release(PadButton::START), KeyAction::TAKEN);
    EXPECT_EQ(release(PadButton::BACK), KeyAction::TAKEN);
    EXPECT_TRUE(session.paused());

    EXPECT_EQ(press(PadButton::A), KeyAction::TAKEN);
    put_pointer_at(100);
    EXPECT_EQ(column_after(1.0, SECOND), 100) << "no time passed on the PC's clock";
    EXPECT_EQ(typed(), "");

    press(PadButton::BACK);
    EXPECT_EQ(press(PadButton::START), KeyAction::PAUSE_CHANGED);
    EXPECT_FALSE(session.paused());
    release(PadButton::START);
    release(PadButton::BACK);
    EXPECT_EQ(typed(), "");

    EXPECT_EQ(press(PadButton::GUIDE), KeyAction::PAUSE_CHANGED);
    EXPECT_TRUE(session.paused_by_player());
    EXPECT_EQ(release(PadButton::GUIDE), KeyAction::TAKEN);
    EXPECT_EQ(press(PadButton::GUIDE), KeyAction::PAUSE_CHANGED);
    EXPECT_FALSE(session.paused());
    EXPECT_EQ(column_after(1.0, SECOND / 8), 140);
}

// The mouse grabbed after the pad steered goes on from the pad's column, and a grab let go
// puts the desktop's pointer over it.
TEST_F(PadStick, AGrabbedMouseGoesOnFromWhereThePadLeftThePointer) {
    const core::Letterbox box = core::letterbox(960, 720); // 3 window pixels a column
    session.pointer_at(30.5, 300.5, box);                  // column 10
    EXPECT_EQ(column_after(1.0, SECOND / 4), 90);
    EXPECT_DOUBLE_EQ(session.pointer_x(), box.x + 90.5 * 3);
    EXPECT_DOUBLE_EQ(session.pointer_y(), 300.5);
    session.pointer_moved_by(3, 0, box);
    EXPECT_EQ(session.pointer_column(), 91);
}

// A pad unplugged while Start is held and the stick pushed types nothing and steers no more.
TEST_F(PadButtons, APadGoneLetsGoOfAllItHeld) {
    put_pointer_at(100);
    press(PadButton::START);
    pad.stick(1.0, session, now);
    now += SECOND / 8;
    pad.gone(session, now);
    EXPECT_EQ(session.pointer_column(), 140);
    now += SECOND;
    pad.steer(session, now);
    EXPECT_EQ(session.pointer_column(), 140);
    release(PadButton::START);
    EXPECT_EQ(typed(), "");
}

} // namespace
