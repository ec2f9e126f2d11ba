// The menu screens and their command keys, in both programs' key tables.
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"

#include <gtest/gtest.h>

namespace {

using scripted::Ending;

// One run: the keys typed, the key table they are looked up in (lowercase_only picks
// LOWERCASEKEYS, otherwise EITHERCASEKEYS), and what must come of it.
struct FlowCase {
    const char* name;
    std::string keys;
    bool lowercase_only;
    std::vector<std::string> screens; // each complete screen shown, in order
    Ending ending;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const FlowCase& c) {
    return out << c.name;
}

class MenuFlow : public ::testing::TestWithParam<FlowCase> {};

// Records the picture's name at each present and compares the whole list, so a needless redraw
// fails the case just as a missing screen does.
TEST_P(MenuFlow, KeysLeadFromScreenToScreen) {
    const FlowCase& c = GetParam();
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();
    std::vector<std::string> screens;
    scripted::Script script;
    script.keys = c.keys;
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t) {
        screens.push_back(fixture::picture_shown(pc));
    };
    const scripted::Outcome outcome =
        orchard_test::run_orchard(script, c.lowercase_only ? LOWERCASEKEYS : EITHERCASEKEYS);
    EXPECT_EQ(screens, c.screens);
    EXPECT_EQ(outcome.ending, c.ending);
    // Only a run ended by the exit key has an exit code and a cleared screen to check; one that
    // ran out of keys stops on whatever it showed last.
    if (c.ending == Ending::TERMINATED) {
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(orchard_test::pixel(160, 100), 0); // left blank in the graphics mode
    }
}

// A key without a character comes as a zero byte and then its scan code. The length 2 is needed:
// built from the bare literal, the string would end at that zero and be empty. PgUp's code 0x49 is
// also the letter I, which is why the either-case table takes it for that command and the
// lowercase one doesn't.
const std::string PGUP("\0\x49", 2);   // scan code of "I"
const std::string F8("\0\x42", 2);     // scan code of "B"
const std::string CTRLF5("\0\x62", 2); // scan code of "b"
const std::vector<std::string> HOME_INSTRUCTIONS_HOME = {"home", "instructions", "home"};

INSTANTIATE_TEST_SUITE_P(
    BothKeyTables, MenuFlow,
    ::testing::Values(
        FlowCase{"InstructionsAndBackRedrawsHome", "ib", false, HOME_INSTRUCTIONS_HOME,
                 Ending::KEYS_RAN_OUT},
        FlowCase{"ASecondBAtHomeDoesNothing", "ibb", true, HOME_INSTRUCTIONS_HOME,
                 Ending::KEYS_RAN_OUT},
        FlowCase{"CreditsAndBack", "Cb", false, {"home", "credits", "home"}, Ending::KEYS_RAN_OUT},
        FlowCase{"UppercaseCreditsIgnoredInLower",
                 "Cc",
                 true,
                 {"home", "credits"},
                 Ending::KEYS_RAN_OUT},
        FlowCase{"UnknownKeysRedrawNothing", "xz1\r\x1b", false, {"home"}, Ending::KEYS_RAN_OUT},
        FlowCase{"UppercaseEExits", "E", false, {"home"}, Ending::TERMINATED},
        FlowCase{"UppercaseEIgnoredInLower", "E", true, {"home"}, Ending::KEYS_RAN_OUT},
        FlowCase{"LowercaseEExitsInLower", "Be", true, {"home"}, Ending::TERMINATED},
        FlowCase{"UppercaseBackIgnoredInLower",
                 "iBI",
                 true,
                 {"home", "instructions"},
                 Ending::KEYS_RAN_OUT},
        FlowCase{"PgUpActsAsI", PGUP + "b", false, HOME_INSTRUCTIONS_HOME, Ending::KEYS_RAN_OUT},
        FlowCase{"PgUpIgnoredInLower", PGUP, true, {"home"}, Ending::KEYS_RAN_OUT},
        FlowCase{"F8ActsAsB", "i" + F8, false, HOME_INSTRUCTIONS_HOME, Ending::KEYS_RAN_OUT},
        FlowCase{
            "F8IgnoredInLower", "i" + F8, true, {"home", "instructions"}, Ending::KEYS_RAN_OUT},
        FlowCase{"CtrlF5ActsAsBInEither", "i" + CTRLF5, false, HOME_INSTRUCTIONS_HOME,
                 Ending::KEYS_RAN_OUT},
        FlowCase{"CtrlF5ActsAsBInLower", "i" + CTRLF5, true, HOME_INSTRUCTIONS_HOME,
                 Ending::KEYS_RAN_OUT}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Takes the address of a local in the callback as the stack's depth at each screen. If going home
// called the menu again instead of returning to it, the addresses would drift with each visit. The
// pointers are only compared, never followed.
TEST(MenuFlowStack, AThousandVisitsHomeUseTheStackOfOne) {
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();
    std::string keys;
    for (int i = 0; i < 1000; ++i) keys += (i % 2 ? "cb" : "ib");
    std::vector<const void*> depths;
    scripted::Script script;
    script.keys = keys + "e";
    script.on_present = [&](const pc::Hardware&, std::uint64_t) {
        int local = 0;
        depths.push_back(&local);
    };
    EXPECT_EQ(orchard_test::run_orchard(script).ending, Ending::TERMINATED);
    // The first home, then two screens for each of 1000 rounds: 1 + 2 * 1000. Even indices are
    // home and odd ones a visit, so depths[1] is the first instructions and depths[1999] the last
    // credits, which must sit equally deep.
    ASSERT_EQ(depths.size(), 2001u);
    EXPECT_EQ(depths.front(), depths.back());
    EXPECT_EQ(depths[1], depths[1999]);
}

TEST(MenuFlowMissingPicture, ErrorIsShownAndTheNextKeyStillWorks) {
    fixture::ScratchDirectory directory; // no pictures at all
    const scripted::Outcome outcome = orchard_test::type_keys("ibe");
    EXPECT_EQ(outcome.ending, Ending::TERMINATED);
    EXPECT_EQ(outcome.exit_code, 0);
    // Run again without the e, because exiting leaves the screen blank and the messages could not
    // be read. Home and instructions each fail once and write "Error" one after the other; the
    // blank in the eleventh column shows there was no third.
    scripted::Script script;
    script.keys = "i";
    orchard_test::run_orchard(script);
    EXPECT_EQ(orchard_test::text_row(0, 0, 11), "ErrorError ");
}

} // namespace
