// Which screen the host core says is up: the one the screen shows, told by the picture the
// program asked for last, with the command letters the program acts on there.
#include "hosts/core/screen_up.hpp"
#include "programs/program_screens.hpp"
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// write_all_pictures's pictures by the names picture_shown gives them.
const std::map<std::string, std::string> SHOWN_AS = {{"start.bmp", "home"},
                                                     {"Instru.bmp", "instructions"},
                                                     {"Credits.bmp", "credits"},
                                                     {"wallgm.bmp", "game"},
                                                     {"TheEnd.bmp", "end"}};

struct TableCase {
    const char* name;
    const KEYTABLE* table;
    // Each screen's picture and letters: home, the instructions, the credits, the game, its end.
    std::vector<core::ProgramScreen> screens;
};

std::ostream& operator<<(std::ostream& out, const TableCase& c) {
    return out << c.name;
}

class ScreenUp : public ::testing::TestWithParam<TableCase> {};

TEST_P(ScreenUp, EachScreenTakesItsOwnCommandLetters) {
    const std::vector<core::ProgramScreen> screens = program_screens(*GetParam().table);
    ASSERT_EQ(screens.size(), GetParam().screens.size());
    for (std::size_t i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(screens[i].picture, GetParam().screens[i].picture);
        EXPECT_EQ(screens[i].letters, GetParam().screens[i].letters) << screens[i].picture;
    }
}

TEST_P(ScreenUp, IsTheScreenShownOnEveryScreenOfAVisit) {
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();
    const std::vector<core::ProgramScreen> screens = program_screens(*GetParam().table);
    std::set<std::string> seen;
    scripted::Script script;
    script.keys = "ibcbph"; // a game lost with the bucket left in the middle, then home
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t at_us) {
        const std::string shown = fixture::picture_shown(pc);
        if (shown == "blank") return; // the graphics mode set, no picture asked for yet
        const core::ProgramScreen* up = core::screen_up(pc, screens);
        ASSERT_NE(up, nullptr) << shown << " at " << at_us << " us";
        EXPECT_EQ(SHOWN_AS.at(up->picture), shown) << "at " << at_us << " us";
        seen.insert(shown);
    };
    EXPECT_EQ(orchard_test::run_orchard(script, *GetParam().table).ending,
              scripted::Ending::KEYS_RAN_OUT);
    EXPECT_EQ(seen.size(), SHOWN_AS.size());
}

// A missing picture's screen says "Error" and still takes that screen's commands.
TEST_P(ScreenUp, IsTheScreenWhosePictureIsMissing) {
    fixture::ScratchDirectory directory; // no pictures at all
    orchard_test::type_keys("i", *GetParam().table);
    const std::vector<core::ProgramScreen> screens = program_screens(*GetParam().table);
    const core::ProgramScreen* up = core::screen_up(pc::the_pc(), screens);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->picture, "Instru.bmp");
}

INSTANTIATE_TEST_SUITE_P(BothKeyTables, ScreenUp,
                         ::testing::Values(TableCase{"EitherCase",
                                                     &EITHERCASEKEYS,
                                                     {{"start.bmp", "pPiIcCEe"},
                                                      {"Instru.bmp", "bB"},
                                                      {"Credits.bmp", "bB"},
                                                      {"wallgm.bmp", ""},
                                                      {"TheEnd.bmp", "hH"}}},
                                           TableCase{"LowerCase",
                                                     &LOWERCASEKEYS,
                                                     {{"start.bmp", "pice"},
                                                      {"Instru.bmp", "b"},
                                                      {"Credits.bmp", "b"},
                                                      {"wallgm.bmp", ""},
                                                      {"TheEnd.bmp", "h"}}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ScreenUpBeforeAny, IsNoneWhileNoPictureWasAskedFor) {
    pc::power_on();
    const std::vector<core::ProgramScreen> screens = program_screens(EITHERCASEKEYS);
    EXPECT_EQ(core::screen_up(pc::the_pc(), screens), nullptr);
}

TEST(EveryLetter, IsEachLetterOfEveryScreenOnce) {
    EXPECT_EQ(core::every_letter(program_screens(EITHERCASEKEYS)), "pPiIcCEebBhH");
    EXPECT_EQ(core::every_letter(program_screens(LOWERCASEKEYS)), "picebh");
}

} // namespace
