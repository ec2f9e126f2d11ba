// The emulated PC's video mode, colour registers, keyboard (its Alt codes among it) and file
// handles.
#include "machine/machine.hpp"
#include "pc/keyboard_table.hpp"
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "support/system.hpp"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(VideoMode, BlanksLoadsTheDefaultColoursAndHomesTheCursor) {
    scripted::run({}, [] {
        machine::bios_write_pixel(9, 10, 10, 0);
        machine::dos_character_output('x');
        machine::port_out(machine::PORT_DAC_WRITE_INDEX, 15);
        machine::port_out(machine::PORT_DAC_DATA, 1);
        machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
    });
    const pc::Hardware& pc = pc::the_pc();
    EXPECT_EQ(orchard_test::pixel(10, 10), 0);
    EXPECT_EQ(pc.cursor, (pc::TextCursor{0, 0}));
    EXPECT_EQ(pc.colours[0], (pc::Colour{0, 0, 0}));
    EXPECT_EQ(pc.colours[15], (pc::Colour{63, 63, 63}));
}

TEST(ColourRegisters, IndexAdvancesAfterEveryThirdByteAndKeepsSixBits) {
    scripted::run({}, [] {
        machine::port_out(machine::PORT_DAC_WRITE_INDEX, 255);
        for (int value : {1, 2, 3, 0xFF, 5, 6})
            machine::port_out(machine::PORT_DAC_DATA, BYTE(value));
    });
    EXPECT_EQ(pc::the_pc().colours[255], (pc::Colour{1, 2, 3}));
    EXPECT_EQ(pc::the_pc().colours[0], (pc::Colour{63, 5, 6})); // the index wraps to 0
}

TEST(Keyboard, TypeAheadKeepsFifteenKeysAndExtendedKeysArriveAsTwoCharacters) {
    std::string read;
    scripted::run({}, [&] {
        EXPECT_TRUE(pc::type_key({0, 0x48}));
        for (int i = 0; i < 14; ++i) EXPECT_TRUE(pc::type_key({BYTE('a' + i), 0}));
        EXPECT_FALSE(pc::type_key({'z', 0}));
        for (;;) read += char(machine::dos_direct_character_input());
    });
    EXPECT_EQ(read, std::string("\0\x48", 2) + "abcdefghijklmn");
}

TEST(AltCode, KeypadDigitsWithAltTypeTheirCodeWhenAltIsLetGo) {
    using pc::KeyName;
    const pc::KeyState alt{false, false, true, false, false};
    pc::AltCode code;
    EXPECT_FALSE(code.released(KeyName::LEFT_ALT).has_value()); // Alt alone types nothing
    EXPECT_FALSE(code.pressed(KeyName::KEYPAD_6, {}));          // without Alt: an ordinary key
    for (KeyName digit : {KeyName::KEYPAD_6, KeyName::KEYPAD_5})
        EXPECT_TRUE(code.pressed(digit, alt));
    EXPECT_FALSE(code.released(KeyName::A).has_value());
    const std::optional<pc::Key> typed = code.released(KeyName::LEFT_ALT);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->character, 'A');
    for (KeyName digit : {KeyName::KEYPAD_3, KeyName::KEYPAD_1, KeyName::KEYPAD_2})
        code.pressed(digit, alt);
    EXPECT_EQ(code.released(KeyName::RIGHT_ALT)->character, 312 % 256); // codes go round at 256
    EXPECT_FALSE(code.released(KeyName::LEFT_ALT).has_value());
}

TEST(DosFiles, ReadsAtMostTheCountAskedAndNothingOnABadHandle) {
    fixture::ScratchDirectory directory;
    directory.write("data.bin", {1, 2, 3, 4, 5});
    scripted::run({}, [] {
        const auto opened = machine::dos_open_file("data.bin", machine::DOS_ACCESS_READ_ONLY);
        ASSERT_FALSE(opened.carry);
        BYTE buffer[8] = {};
        EXPECT_EQ(machine::dos_read_file(opened.ax, 3, buffer), 3);
        EXPECT_EQ(machine::dos_read_file(opened.ax, 8, buffer), 2);
        EXPECT_EQ(buffer[0], 4);
        machine::dos_close_file(opened.ax);
        for (WORD bad : {WORD(0), WORD(2), opened.ax, WORD(19), WORD(0xFFFF)})
            EXPECT_EQ(machine::dos_read_file(bad, 8, buffer), 0) << bad;
        EXPECT_TRUE(machine::dos_open_file("absent.bin", 0).carry);
    });
}

// Powering on closes the files the PC had open, and no file of the host's it never opened: the
// first power-on of a process leaves standard input open, and the first picture gets a handle
// of its own.
// Run with no standard input (as a batch job may be), the test gives itself one first.
TEST(DosFiles, ThePcStartsWithEveryHandleClosed) {
    fixture::open_standard_input();
    ASSERT_TRUE(fixture::standard_input_open()) << "standard input is open";
    EXPECT_EQ(pc::the_pc().files, pc::no_files());
    fixture::ScratchDirectory directory;
    directory.write("data.bin", {1});
    scripted::run({}, [] {
        const auto opened = machine::dos_open_file("data.bin", machine::DOS_ACCESS_READ_ONLY);
        ASSERT_FALSE(opened.carry);
        EXPECT_NE(pc::the_pc().files[opened.ax], 0);
    });
    EXPECT_TRUE(fixture::standard_input_open());
}

// DOS ignores case in names. Where several names differ from the one asked for only in case, the
// first of them in byte order is opened; a name that matches exactly is opened before any.
TEST(DosFiles, NamesMatchWhateverTheCaseFirstInByteOrder) {
    fixture::ScratchDirectory directory;
    for (const auto& [name, marker] :
         {std::pair{"start.BMP", 3}, {"Start.bmp", 2}, {"sTART.bmp", 4}, {"START.BMP", 1}})
        directory.write(name, {BYTE(marker)});
    if (std::distance(std::filesystem::directory_iterator(directory.path()),
                      std::filesystem::directory_iterator()) < 4)
        GTEST_SKIP() << "this system's folders hold one name whatever its case";
    const auto first_byte_of = [](const char* name) {
        int first = -1;
        scripted::run({}, [&] {
            const auto opened = machine::dos_open_file(name, machine::DOS_ACCESS_READ_ONLY);
            BYTE byte = 0;
            if (!opened.carry && machine::dos_read_file(opened.ax, 1, &byte) == 1) first = byte;
        });
        return first;
    };
    EXPECT_EQ(first_byte_of("start.bmp"), 1); // "START.BMP" comes first in byte order
    EXPECT_EQ(first_byte_of("Start.bmp"), 2); // an exact match
    directory.write("start.bmp", {5});
    EXPECT_EQ(first_byte_of("start.bmp"), 5);
    EXPECT_EQ(first_byte_of("START.BMX"), -1);
}

TEST(Process, TerminateEndsTheRunWithTheExitCode) {
    const scripted::Outcome outcome = scripted::run({}, [] { machine::dos_terminate(7); });
    EXPECT_EQ(outcome.ending, scripted::Ending::TERMINATED);
    EXPECT_EQ(outcome.exit_code, 7);
}

} // namespace
