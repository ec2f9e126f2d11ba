// The desktop programs' command line and settings file: what they read, what the rewrite keeps,
// and what happens when a file is awkward or cannot be written.
#include "fuzz/settings_harness.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/settings.hpp"
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"
#include "support/help_text.hpp"
#include "support/system.hpp"

#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

using desktop::Scaling;
using desktop::Settings;

// --- The command line -----------------------------------------------------------------------

struct OptionsCase {
    // GoogleTest builds the test's name from this, so it may hold only letters and digits and must
    // be unique within the suite; two cases sharing a name would stop the program at start.
    const char* name;
    // The words after the program's own name, which the test puts in front. They are string
    // literals, so the pointers stay good for the whole run.
    std::vector<const char*> arguments;
    int exit_code; // -1: the program runs
    // A piece of the output that must be there. An empty string is found in any text, so the cases
    // that give "" check the exit code and leave the output alone.
    const char* output_has;
};
// GoogleTest finds this by argument lookup and prints the case's name when a check fails; without
// it the failure would show the struct's raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLine : public ::testing::TestWithParam<OptionsCase> {};

// One body serves every row of the table below: it builds an argument list, parses it into fresh
// options, then checks the code and the words. A refusal, code 2, is held to further rules on
// where and how it speaks.
TEST_P(CommandLine, RunsOrSaysWhyNot) {
    const OptionsCase& c = GetParam();
    // Unlike the array main() receives, this one has no null pointer at its end, so parse_options
    // must go by the count it is given.
    std::vector<const char*> argv{"orchard"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    const int code = desktop::parse_options(int(argv.size()), argv.data(), "orchard", options,
                                            output, to_stderr);
    EXPECT_EQ(code, c.exit_code);
    EXPECT_NE(output.find(c.output_has), std::string::npos) << output;
    // Only a refusal is held to one line on the error stream; the help, which ends with code 0,
    // runs over many lines and would fail the count.
    if (code == 2) {
        EXPECT_TRUE(to_stderr);
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output; // one line
        // These are words a general argument parser puts in its messages. The search minds
        // capitals, so "required" and "Expected" are caught as spelt here, and a new message of
        // the program must do without them, as "needs a value" does.
        for (const char* theirs : {"required", "not expected", "Expected", "argument"})
            EXPECT_EQ(output.find(theirs), std::string::npos) << output; // in our words
    }
}

// The limits are tried from both sides where it matters: volume 100 runs and 101 is refused, and a
// window 319 wide falls one short of the smallest. "/" stands for a pictures folder because a root
// folder exists on every system. An empty value, as in "--volume=", must be answered like a
// missing one, and an option following another that wants a value is not taken as that value.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(
        OptionsCase{"Nothing", {}, -1, ""}, OptionsCase{"Help", {"--help"}, 0, "Pause, Ctrl+F11"},
        OptionsCase{"Version", {"--version"}, 0, "orchard 1."},
        OptionsCase{"HelpInAnyCase", {"--Help"}, 0, "Pause, Ctrl+F11"},
        OptionsCase{"HelpInCapitals", {"--HELP"}, 0, "Pause, Ctrl+F11"},
        OptionsCase{"VersionInAnyCase", {"--Version"}, 0, "orchard 1."},
        OptionsCase{"AllGood",
                    {"--fullscreen", "--window", "640x480", "--scale", "integer", "--volume", "0",
                     "--mute", "--pictures", "/", "--pause-when-inactive", "false"},
                    -1,
                    ""},
        OptionsCase{"VolumeTooLoud", {"--volume", "101"}, 2, "--volume: takes a whole number"},
        OptionsCase{"VolumeNotANumber", {"--volume", "loud"}, 2, "--volume"},
        OptionsCase{"WindowTooSmall", {"--window", "319x240"}, 2, "--window: takes WIDTHxHEIGHT"},
        OptionsCase{"WindowNoSize", {"--window", "big"}, 2, "--window"},
        OptionsCase{"ScaleUnknown", {"--scale", "smooth"}, 2, "--scale: takes sharp or integer"},
        OptionsCase{
            "PicturesMissing", {"--pictures", "/no/such/folder"}, 2, "--pictures: takes a folder"},
        OptionsCase{"PauseSettingBad", {"--pause-when-inactive", "maybe"}, 2, "true or false"},
        OptionsCase{"UnknownOption", {"--fullscreenx"}, 2, "--fullscreenx"},
        OptionsCase{"ValueMissing", {"--volume"}, 2, "--volume needs a value: 0-100"},
        OptionsCase{"ValueMissingBeforeAnother",
                    {"--window", "--mute"},
                    2,
                    "--window needs a value: WIDTHxHEIGHT"},
        OptionsCase{"WindowTooLarge", {"--window", "99999x99999"}, 2, "to 16384x16384"},
        OptionsCase{"VolumeFull", {"--volume", "100"}, -1, ""},
        OptionsCase{"SwitchNotASwitch", {"--mute=loud"}, 2, "--mute: takes true or false"},
        OptionsCase{"HelpSaysTheDefaults", {"--help"}, 0, "(default 960x720)"},
        OptionsCase{"ConfigMissing", {"--config"}, 2, "--config needs a FILE"},
        OptionsCase{
            "ConfigBeforeAnotherOption", {"--config", "--mute"}, 2, "--config needs a FILE"},
        OptionsCase{"ConfigLeftEmpty", {"--config="}, 2, "--config needs a FILE"},
        OptionsCase{"ValueLeftEmpty", {"--volume="}, 2, "--volume needs a value: 0-100"},
        OptionsCase{"SwitchLeftEmpty", {"--mute="}, 2, "--mute needs a value: true|false"},
        OptionsCase{
            "NamesInAnyCase", {"--VOLUME", "5", "--Fullscreen=OFF", "--Config=x.ini"}, -1, ""},
        OptionsCase{"NotAnOptionAtAll", {"stray"}, 2, "\"stray\" is not an option"},
        OptionsCase{"NoSuchOption", {"--colour", "red"}, 2, "no option is called --colour"},
        OptionsCase{"AfterTheEndOfTheOptions",
                    {"--", "--window", "400x300"},
                    2,
                    "\"--window\" follows \"--\", after which nothing is an option"},
        OptionsCase{"ReplayMissing", {"--replay"}, 2, "--replay needs a value: FILE|best"},
        OptionsCase{"ReplayEmpty", {"--replay", ""}, 2, "--replay needs a value: FILE|best"},
        OptionsCase{"ReplayLeftEmpty", {"--replay="}, 2, "--replay needs a value: FILE|best"},
        OptionsCase{"ReplayBeforeAnotherOption",
                    {"--replay", "--mute"},
                    2,
                    "--replay needs a value: FILE|best"},
        OptionsCase{"ReplaySpeedMissing",
                    {"--replay", "x", "--replay-speed"},
                    2,
                    "--replay-speed needs a value: 1, 2, 4 or 8"},
        OptionsCase{"ReplaySpeedLeftEmpty",
                    {"--Replay-Speed="},
                    2,
                    "--replay-speed needs a value: 1, 2, 4 or 8"},
        OptionsCase{"ReplaySpeedNotOfThem",
                    {"--replay-speed", "3"},
                    2,
                    "--replay-speed: takes 1, 2, 4 or 8"},
        OptionsCase{"ReplaySpeedNotANumber",
                    {"--replay-speed", "fast"},
                    2,
                    "--replay-speed: takes 1, 2, 4 or 8"},
        OptionsCase{"HelpSaysWhatTheSpeedTakes", {"--help"}, 0, "--replay-speed 1|2|4|8 "}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A speed is read as the settings file reads numbers: "08" is 8.
TEST(CommandLine, TheReplayAndItsSpeedAreTakenAsGiven) {
    // The array holds five words, and the count passed to parse_options says how many of them are
    // seen; both calls below use the same array.
    const char* argv[] = {"orchard", "--replay", "best", "--replay-speed", "08"};
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    ASSERT_EQ(desktop::parse_options(5, argv, "orchard", options, output, to_stderr), -1) << output;
    EXPECT_EQ(options.replay, "best");
    EXPECT_EQ(options.replay_speed, 8);
    desktop::Options none;
    // With a count of 1 only the program's name is seen, so this checks what the options hold when
    // nothing is given: no replay, and speed 1.
    ASSERT_EQ(desktop::parse_options(1, argv, "orchard", none, output, to_stderr), -1) << output;
    EXPECT_EQ(none.replay, "");
    EXPECT_EQ(none.replay_speed, 1);
}

// The options must remember whether each was given at all. If with_options copied every field, the
// ones left out would put their own values over what the file said.
TEST(CommandLine, GivenOptionsOverrideTheFileAndOthersKeepIt) {
    const char* argv[] = {"orchard", "--volume", "30", "--window", "640x480"};
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    ASSERT_EQ(desktop::parse_options(5, argv, "orchard", options, output, to_stderr), -1);
    // Stands for what the file gave. Volume is set in both places, 80 here and 30 on the command
    // line, to show which of them wins; mute and scale are set here alone, to show that they
    // survive.
    Settings from_file;
    from_file.volume = 80;
    from_file.mute = true;
    from_file.scale = Scaling::INTEGER;
    const Settings settings = desktop::with_options(from_file, options);
    EXPECT_EQ(settings.volume, 30);
    EXPECT_EQ(settings.window, (desktop::WindowSize{640, 480}));
    EXPECT_TRUE(settings.mute);
    EXPECT_EQ(settings.scale, Scaling::INTEGER);
}

// Every switch is true alone, takes a value after "=" or a space, and overrides the file both
// ways.
struct SwitchCase {
    // Written for --fullscreen; the test puts the name of each other switch in its place, so one
    // list serves them all.
    std::vector<const char*> arguments;
    // The switch's value in the file, and the value it must have once the options are laid over
    // it.
    bool from_file, expected;
};

TEST(CommandLine, SwitchesOverrideTheFileBothWays) {
    // The empty list shows that a switch not given leaves the file's true as it is. The last case
    // gives the switch twice: the first says true, the second false, and the later one counts.
    const std::vector<SwitchCase> cases{{{"--fullscreen=false"}, true, false},
                                        {{"--fullscreen"}, false, true},
                                        {{"--fullscreen=true"}, false, true},
                                        {{"--fullscreen", "false"}, true, false},
                                        {{"--fullscreen=off"}, true, false},
                                        {{}, true, true},
                                        {{"--fullscreen", "--fullscreen=false"}, true, false}};
    for (const SwitchCase& c : cases) {
        // The switches come from the table of settings, so one added there is tested here with no
        // change to this code. Rows of another kind take other values and are passed over.
        for (const core::SettingRow& row : core::setting_rows()) {
            if (row.kind != core::SettingKind::SWITCH) continue;
            std::vector<std::string> words{"orchard"};
            // The word is a copy, as replace() changes it. A word starting with "--fullscreen" has
            // the ten letters after the dashes exchanged for the row's name: for mute,
            // "--fullscreen=false" becomes "--mute=false". A value on its own, such as "false",
            // goes in unchanged.
            for (std::string word : c.arguments)
                words.push_back(word.rfind("--fullscreen", 0) == 0
                                    ? word.replace(2, std::string("fullscreen").size(), row.name)
                                    : word);
            // The pointers are taken only when the list of words is complete. Taken while it grew,
            // they could be left pointing at strings that push_back() had since moved.
            std::vector<const char*> argv;
            for (const std::string& word : words) argv.push_back(word.c_str());
            desktop::Options options;
            std::string output;
            bool to_stderr = false;
            ASSERT_EQ(desktop::parse_options(int(argv.size()), argv.data(), "orchard", options,
                                             output, to_stderr),
                      -1)
                << output;
            Settings from_file;
            // The value goes in through the row's own reader, as text, because this loop does not
            // know which member of Settings the row stands for. For the same reason the result is
            // compared as text below.
            row.read(desktop::switch_text(c.from_file), from_file);
            const Settings settings = desktop::with_options(from_file, options);
            EXPECT_EQ(row.text(settings), desktop::switch_text(c.expected))
                << words.back() << " over " << row.name << " = " << c.from_file;
        }
    }
}

TEST(CommandLine, ConfigNamesTheFileOfThisRunAndHelpSaysWhichItIs) {
    const char* argv[] = {"orchard", "--config", "/somewhere/else.ini", "--help"};
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    // The count of 3 leaves out "--help", the fourth word, so the first call runs through and
    // fills the options; the second call sees all four and gives the help.
    EXPECT_EQ(desktop::parse_options(2 + 1, argv, "orchard", options, output, to_stderr), -1);
    // On Windows a path from the root is on the start folder's drive.
    const std::filesystem::path named = platform::from_start_folder("/somewhere/else.ini");
    // relative_path() drops the drive and the root, so the comparison holds whichever drive the
    // start folder is on.
    EXPECT_EQ(named.relative_path(), "somewhere/else.ini");
    EXPECT_EQ(desktop::settings_file_for(options), named);
    EXPECT_EQ(desktop::parse_options(4, argv, "orchard", options, output, to_stderr), 0);
    EXPECT_NE(output.find("The settings file of this run: " + named.string()), std::string::npos)
        << output;
    desktop::Options none;
    // With no --config the file is the usual one, so settings_file_for can be asked in either
    // case.
    EXPECT_EQ(desktop::settings_file_for(none), desktop::settings_path());
    // One in the home folder is written as a player would.
    const std::string home = platform::home_folder().string();
    // The full home path goes in, and "~" must come out in the help: the shortening is done for
    // display, whatever way the player wrote the path.
    const std::string in_home = "--config=" + home + "/games/orchard.ini";
    const char* at_home[] = {"orchard", in_home.c_str(), "--help"};
    EXPECT_EQ(desktop::parse_options(3, at_home, "orchard", options, output, to_stderr), 0);
    EXPECT_NE(output.find("The settings file of this run: ~/games/orchard.ini\n"),
              std::string::npos)
        << output;
}

// "--config my.ini" is the file in the folder the program started in, as it reads it and as it
// saves it, though it has gone into the pictures' folder meanwhile.
TEST(CommandLine, ARelativeConfigIsFromTheFolderTheProgramStartedIn) {
    // On the start folder's drive, as a relative path can only lead there: under Wine the
    // temporary folder is on another drive than the tests' own.
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    // On POSIX systems a path has no root name, so both sides are empty and the temporary folder
    // is taken. The start folder is the fallback where the drives differ.
    const fixture::ScratchDirectory directory(
        temporary.root_name() == platform::start_folder().root_name() ? temporary
                                                                      : platform::start_folder());
    // Written from the start folder, not from the current one, as that is the folder parse_options
    // must take it from. The result is empty where no relative path leads from one to the other,
    // which the next check rules out.
    const std::filesystem::path relative =
        std::filesystem::relative(directory.path() / "my.ini", platform::start_folder());
    ASSERT_FALSE(relative.empty());
    ASSERT_TRUE(relative.is_relative()) << relative;
    const std::string given = relative.string();
    const char* argv[] = {"orchard", "--config", given.c_str()};
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    ASSERT_EQ(desktop::parse_options(3, argv, "orchard", options, output, to_stderr), -1);
    const std::filesystem::path file = desktop::settings_file_for(options);
    // The two paths may be spelt differently, one with ".." in it or through a link, so both are
    // resolved before they are compared. The weak form is needed because my.ini does not exist
    // yet.
    EXPECT_EQ(std::filesystem::weakly_canonical(file),
              std::filesystem::weakly_canonical(directory.path() / "my.ini"));
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the file is loaded. The other tests that write a file this way rely on the same
    // thing.
    std::ofstream(directory.path() / "my.ini", std::ios::binary) << "volume = 7\n";
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile loaded = desktop::load_settings_file(file, settings, messages);
    EXPECT_EQ(settings.volume, 7);
    {
        // The program goes into another folder, as deep as the one it started in, where the
        // same relative path leads elsewhere.
        const fixture::ScratchDirectory pictures;
        // The relative path may start with one ".." for each folder of the start path. From a
        // folder this deep they end inside the scratch folder and not above it: with a start
        // folder of /a/b, three parts counting the root, this adds d/d/d, and "../../t/my.ini"
        // leads to d/t/my.ini in the scratch folder.
        std::filesystem::path deep = pictures.path();
        for ([[maybe_unused]] const auto& part : platform::start_folder()) deep /= "d";
        // Makes the folder where the same relative path leads from here, so that a file can be put
        // there to catch a save gone astray.
        std::filesystem::create_directories(deep / relative.parent_path());
        std::filesystem::current_path(deep);
        // The decoy has other contents than the real file. A save that resolved the path against
        // the current folder would add its window line here, and the check on these contents would
        // fail.
        std::ofstream(deep / relative, std::ios::binary) << "mute = true\n";
        // The save is given what loading returned, so the path kept in it must still mean the same
        // file after the change of folder.
        const desktop::SaveOutcome outcome =
            desktop::save_settings(loaded, {{"window", "700x500"}});
        EXPECT_TRUE(outcome.saved) << outcome.message;
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(fixture::contents(deep / relative), "mute = true\n");
    }
    EXPECT_EQ(fixture::contents(directory.path() / "my.ini"), "volume = 7\nwindow = 700x500\n");
}

// --- One table of settings ------------------------------------------------------------------

TEST(SettingsTable, HelpShowsEachSettingWithItsHelpAndDefault) {
    const std::optional<std::string> help = fixture::help_text();
    // Stops the test before the optional is opened, as reading an empty one is undefined.
    ASSERT_TRUE(help);
    const std::string& output = *help;
    for (const core::SettingRow& row : core::setting_rows()) {
        EXPECT_NE(output.find(std::string("--") + row.name), std::string::npos) << row.name;
        // The help is searched for without its first letter, which may be a capital in one place
        // and a small letter in the other. The default follows in brackets, so a help text printed
        // with the wrong default fails too.
        EXPECT_NE(
            output.find(std::string(row.help + 1) + " (default " + core::default_words(row) + ")"),
            std::string::npos)
            << row.name;
    }
}

// The file made on the first run, each line taken out of its comment, says the defaults.
TEST(SettingsTable, TheFirstRunsFileHoldsEverySettingAtItsDefault) {
    const std::string commented = desktop::commented_settings();
    std::string unwrapped = commented; // the comments' words, as one line each setting
    // Undoes the wrapping of the comments, so that a help text broken over two lines is found
    // whole: the newline, semicolon and space become one space. The settings' own lines have no
    // space after the semicolon, as in "\n;volume = ", and are not joined.
    for (auto at = unwrapped.find("\n; "); at != std::string::npos; at = unwrapped.find("\n; ", at))
        unwrapped.replace(at, 3, " ");
    std::istringstream lines(commented);
    // Goes over the text as it is written, not the unwrapped copy, whose joined lines may be far
    // longer than the 100 characters allowed.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
    std::string uncommented;
    for (const core::SettingRow& row : core::setting_rows()) {
        // The newline in front ties the match to the start of a line, so the name is not found in
        // the middle of a comment or at the end of a longer name.
        const std::string line = std::string("\n;") + row.name + " = ";
        const auto at = commented.find(line);
        ASSERT_NE(at, std::string::npos) << row.name;
        const std::string value = row.text(Settings{});
        // A setting with no default has an empty text, and what stands after its "=" is then not
        // compared. For the others the newline is compared as well, or a default of 10 would pass
        // where the file says 100.
        if (!value.empty()) {
            EXPECT_EQ(commented.substr(at + line.size(), value.size() + 1), value + "\n");
        }
        // A setting with no default is given "/", a value the pictures setting takes on any
        // system. Pictures is the one setting expected to need it, as the expected settings below
        // show; another setting without a default would have to be added there.
        uncommented += std::string(row.name) + " = " + (value.empty() ? "/" : value) + "\n";
        EXPECT_NE(unwrapped.find(std::string(row.help + 1)), std::string::npos) << row.name;
    }
    Settings settings;
    // The defaults as printed must also be readable: the text goes back through the reader with no
    // warning and must give the default settings again.
    EXPECT_TRUE(desktop::read_settings(uncommented, settings).empty());
    Settings expected;
    expected.pictures = "/";
    EXPECT_TRUE(settings == expected);
}

// The README's table of options and settings: one row for each setting, in the table's order,
// saying what the table says.
TEST(SettingsTable, TheReadmeSaysWhatTheTableSays) {
    const auto cell = [](std::string text) { // "|" in a cell is written "\\|"
        // The search goes on two places further, past the backslash just put in and the bar it
        // pushed along. In "1|2" the bar is at 1, moves to 2, and the next search starts at 3;
        // starting at 2 would find the same bar for ever.
        for (auto at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2))
            text.insert(at, "\\");
        return text;
    };
    std::ifstream in(README_FILE);
    ASSERT_TRUE(in);
    std::vector<std::string> rows;
    bool in_section = false;
    for (std::string line; std::getline(in, line);) {
        // Each heading of this level sets the flag afresh, so the section ends at the next one.
        // Deeper headings begin with "###" and do not match, so they leave the flag alone.
        if (line.rfind("## ", 0) == 0) in_section = line == "## Options and settings";
        // Rows are known by their first cell, which starts with an option's name. --config is left
        // out because it is an option of the command line and has no row in the table of settings.
        if (in_section && line.rfind("| `--", 0) == 0 && line.find("--config") == std::string::npos)
            rows.push_back(line);
    }
    std::vector<std::string> expected;
    for (const core::SettingRow& row : core::setting_rows()) {
        const std::string name = row.name;
        const bool is_switch = row.kind == core::SettingKind::SWITCH;
        const std::string value = row.text(Settings{});
        // Builds the whole line as it must stand in the README, spaces and bars included. A switch
        // is shown in two forms, alone and with "=false"; any other setting is shown with the name
        // of its value.
        expected.push_back("| `--" + name +
                           (is_switch ? "`, `--" + name + "=false`"
                                      : std::string(" ") + cell(row.value_name) + "`") +
                           " | `" + name + "` | " +
                           (value.empty() ? row.no_default : "`" + value + "`") + " | " +
                           cell(row.help) + " |");
    }
    // Comparing the whole lists catches a row that is missing, left over or out of order, as well
    // as one with the wrong words.
    EXPECT_EQ(rows, expected);
}

// The manual page, made from --help with help2man and the words in data/orchard.h2m: an entry
// for each setting with what the table says, and the list of the file's settings whole.
TEST(SettingsTable, TheManualPageSaysWhatTheTableSays) {
#ifndef MANUAL_FILE
    GTEST_SKIP() << "help2man is missing: no manual page is made";
#else
    std::ifstream in(MANUAL_FILE);
    ASSERT_TRUE(in);
    std::string page; // as read, less roff's fonts and escapes
    for (std::string line; std::getline(in, line);) {
        // Each mark is erased whole and the search goes on from the same place, since the text
        // after it has moved up and may begin with the same mark again.
        for (const char* roff : {"\\fB", "\\fR", "\\fI", "\\fP", "\\,", "\\/"})
            for (auto at = line.find(roff); at != std::string::npos; at = line.find(roff, at))
                line.erase(at, std::strlen(roff));
        // Here only the backslash goes and the dash stays, so that "\\-\\-mute" on the page reads
        // "--mute" as in the table.
        for (auto at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at))
            line.erase(at, 1);
        // getline() took the newline away; it is put back because the entries looked for below run
        // over several lines.
        page += line + "\n";
    }
    std::string names;
    for (const core::SettingRow& row : core::setting_rows()) {
        std::string help = row.help;
        // The page begins each description with a capital, while the table's words may begin with
        // a small letter.
        help[0] = char(std::toupper(help[0]));
        const bool is_switch = row.kind == core::SettingKind::SWITCH;
        // An entry is three lines: the roff mark for a tagged paragraph, the option with its
        // value, and the help with the default. A switch's value is shown in brackets, since it
        // may be left out.
        const std::string entry = std::string(".TP\n--") + row.name + " " +
                                  (is_switch ? "[=true|false]" : row.value_name) + "\n" + help +
                                  " (default " + core::default_words(row) + ")\n";
        EXPECT_NE(page.find(entry), std::string::npos) << entry;
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    }
    // If the page has no such section, find() gives npos and substr() throws, which fails the test
    // here.
    std::string files = page.substr(page.find(".SH FILES"));
    // The list of names may be broken over lines anywhere, so newlines become spaces before it is
    // looked for as one piece of text.
    for (auto at = files.find('\n'); at != std::string::npos; at = files.find('\n', at))
        files[at] = ' ';
    EXPECT_NE(files.find("(" + names + ")"), std::string::npos) << files;
    EXPECT_NE(page.find("The settings file of this run: ~/.config/orchard/orchard.ini\n"),
              std::string::npos);
#endif
}

TEST(SettingsTable, TheWebPageHasVolumeMuteAndPause) {
    std::vector<std::string> on_the_web;
    for (const core::SettingRow& row : core::setting_rows())
        if (row.on_the_web) on_the_web.push_back(row.name);
    // The names are written out here and not taken from the table, so a change of the table's
    // marks, or of its order, shows up as a failure.
    EXPECT_EQ(on_the_web, (std::vector<std::string>{"volume", "mute", "pause-when-inactive"}));
}

// --- Reading the settings file --------------------------------------------------------------

struct ReadCase {
    // Becomes the test's name, under the same rules as the name in OptionsCase.
    const char* name;
    std::string text;
    // The numbers of the lines warned of, counted from 1 and in the order of the file.
    std::vector<int> warned_lines;
    Settings expected;
};
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

// Gives the default settings with one change made, so that a case says only what differs. A lambda
// fits the plain function pointer as long as it captures nothing.
Settings with(void (*change)(Settings&)) {
    Settings settings;
    change(settings);
    return settings;
}

class SettingsText : public ::testing::TestWithParam<ReadCase> {};

// Checks two things about an awkward line: it is warned of by its number, and it changes no
// setting, so the lines around it count as if it were not there. A case with no expected change
// therefore means that the defaults came through untouched.
TEST_P(SettingsText, ReadsWhatItCanAndWarnsOfEachLineItCannot) {
    const ReadCase& c = GetParam();
    Settings settings;
    std::vector<int> lines;
    for (const desktop::SettingsWarning& warning : desktop::read_settings(c.text, settings))
        lines.push_back(warning.line);
    EXPECT_EQ(lines, c.warned_lines);
    EXPECT_TRUE(settings == c.expected);
    std::string failure;
    // Each text in the table also goes through the check the fuzzer uses, so a case added here
    // tests the rewriting as well as the reading.
    EXPECT_TRUE(fuzz::settings_round_trip(c.text, failure)) << failure;
}

// A comment line of 302 characters, not counting its newline. It is warned of as too long although
// it is a comment.
const std::string LONG_LINE = "; " + std::string(300, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    AwkwardFiles, SettingsText,
    ::testing::Values(
        ReadCase{"Empty", "", {}, {}},
        ReadCase{"CommentsOnly", desktop::commented_settings(), {}, {}},
        ReadCase{"EverySetting",
                 "fullscreen = yes\nwindow = 640x480\nscale = integer\nvolume = 40\nmute = on\n"
                 "pictures = /\npause-when-inactive = false\nmaximised = true\ngrab-mouse = on\n",
                 {},
                 with([](Settings& s) {
                     // The values stand in the order of the members of Settings, which is not that
                     // of the lines above. A member added in the middle shifts those after it, and
                     // this list must change along with it. The text uses yes, on and true, which
                     // all mean the same.
                     s = {true, {640, 480}, true, Scaling::INTEGER, 40, true, "/", false, true};
                 })},
        ReadCase{"ColonAndNoSpaces", "volume:40\nmute=true\n", {}, with([](Settings& s) {
                     s.volume = 40, s.mute = true;
                 })},
        ReadCase{"UnknownKey", "colour = red\nvolume = 40\n", {1}, with([](Settings& s) {
                     s.volume = 40;
                 })},
        ReadCase{"RepeatedKeyLastWins", "volume = 10\nvolume = 20\n", {}, with([](Settings& s) {
                     // A setting given twice is not warned of; the later line simply replaces the
                     // value of the earlier one.
                     s.volume = 20;
                 })},
        ReadCase{"CrLf", "volume = 30\r\nmute = true\r\n", {}, with([](Settings& s) {
                     // The carriage return belongs to the line's end. Left on the line it would be
                     // part of the value and "30" would no longer be a number.
                     s.volume = 30, s.mute = true;
                 })},
        ReadCase{"OldMacLineEnds", "volume = 7\rmute = true\r", {}, with([](Settings& s) {
                     // A carriage return alone ends a line too; otherwise this text would be one
                     // long line with a single, unusable value.
                     s.volume = 7, s.mute = true;
                 })},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFvolume = 35\n", {}, with([](Settings& s) {
                     // The three bytes of the UTF-8 mark must be dropped before the first name is
                     // read, or it would not be known as "volume".
                     s.volume = 35;
                 })},
        ReadCase{"NoFinalNewline", "mute = true\nvolume = 45", {}, with([](Settings& s) {
                     s.volume = 45, s.mute = true;
                 })},
        ReadCase{"VeryLongLine", LONG_LINE + "volume = 50\n", {1}, with([](Settings& s) {
                     // The reader drops only the line that is too long, and finds the start of the
                     // next one correctly.
                     s.volume = 50;
                 })},
        ReadCase{"InlineComment", "window = 640x480 ; the old monitor\n", {}, with([](Settings& s) {
                     s.window = {640, 480};
                 })},
        ReadCase{"SemicolonWithoutSpaceIsPartOfTheValue", "mute = true;\n", {1}, {}},
        ReadCase{"OutOfRange", "volume = 101\nwindow = 100x100\n", {1, 2}, {}},
        ReadCase{"DecimalComma", "volume = 7,5\n", {1}, {}},
        ReadCase{"NotASetting", "just some words\nvolume = 5\n", {1}, with([](Settings& s) {
                     s.volume = 5;
                 })},
        ReadCase{"InASection", "[video]\nvolume = 5\n", {2}, {}},
        ReadCase{"InASectionWithNoName", "[]\nvolume = 5\n", {2}, {}},
        ReadCase{
            "BrokenSection", "[video\nvolume = 5\n", {1}, with([](Settings& s) { s.volume = 5; })},
        ReadCase{"IndentedLineIsASettingOfItsOwn",
                 "mute = false\n  volume = 5\n\tmute = on\n",
                 {},
                 with([](Settings& s) { s.volume = 5, s.mute = true; })},
        ReadCase{
            "NamesInAnyCase",
            "Volume = 40\nMUTE = true\nPause-When-Inactive = NO\n",
            {},
            with([](Settings& s) { s.volume = 40, s.mute = true, s.pause_when_inactive = false; })},
        ReadCase{"HashComment",
                 "# my settings\n  # indented too\nvolume = 60\n",
                 {},
                 with([](Settings& s) { s.volume = 60; })},
        ReadCase{"LargestValues", "volume = 100\nwindow = 16384x16384\n", {}, with([](Settings& s) {
                     // Both upper limits are allowed values. Volume is not mentioned because 100
                     // is its default, so only the window differs.
                     s.window = {16384, 16384};
                 })},
        ReadCase{"ASmallWindow", "window = 400x300\n", {}, with([](Settings& s) {
                     s.window = {400, 300};
                 })},
        ReadCase{"TheSmallestWindow", "window = 320x240\n", {}, with([](Settings& s) {
                     // Both lower limits are allowed values as well; one less in either direction,
                     // 320x239 or 319x240, is refused in the case below.
                     s.window = {320, 240};
                 })},
        ReadCase{"WindowTooSmall", "window = 320x239\nwindow = 319x240\n", {1, 2}, {}},
        ReadCase{"WindowTooLarge", "window = 16385x600\n", {1}, {}},
        ReadCase{
            "NulByte", std::string("volume = 5\0\nmute = true\n", 24), {1}, with([](Settings& s) {
                s.mute = true;
            })},
        ReadCase{"PicturesNotAFolder", "pictures = /no/such/folder\n", {1}, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- Rewriting it ---------------------------------------------------------------------------

struct RewriteCase {
    const char* name;
    // Whole texts compared byte for byte, line ends included, so a change anywhere else in the
    // file fails the case.
    std::string before, after;
};
void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsRewrite : public ::testing::TestWithParam<RewriteCase> {};

// Each case remembers the same setting, a window of 800x600, so the expected text depends only on
// the shape of the file before it. The rewritten line is always spelt "name = value", so the old
// line's indent, spacing and comment on the same line are lost, while other lines stay as they
// are.
TEST_P(SettingsRewrite, ChangesOnlyTheRememberedSettings) {
    const RewriteCase& c = GetParam();
    EXPECT_EQ(desktop::rewrite_settings(c.before, {{"window", "800x600"}}), c.after);
}

// A setting already there is changed in place, and if it is there twice the last one is changed,
// because the reader takes the last. Otherwise it goes under its commented line, or before the
// first section, or at the end. It must stay out of sections, since the reader refuses settings
// inside one. New lines take the file's own line ending, and a last line without one is ended
// first.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsRewrite,
    ::testing::Values(
        RewriteCase{"Empty", "", "window = 800x600\n"},
        RewriteCase{"KeepsCommentsAndOtherLines", "; mine\nwindow=1x1  ; old\nmute = true\n",
                    "; mine\nwindow = 800x600\nmute = true\n"},
        RewriteCase{"KeepsCrLf", "mute = true\r\nwindow = 1x1\r\n",
                    "mute = true\r\nwindow = 800x600\r\n"},
        RewriteCase{"AddsWithTheFilesLineEnding", "mute = true\r\n",
                    "mute = true\r\nwindow = 800x600\r\n"},
        RewriteCase{"KeepsOldMacLineEnds", "window = 1x1\rvolume = 7\rmute = true\r",
                    "window = 800x600\rvolume = 7\rmute = true\r"},
        RewriteCase{"AddsWithOldMacLineEnds", "volume = 7\r", "volume = 7\rwindow = 800x600\r"},
        RewriteCase{"NoFinalNewline", "mute = true", "mute = true\nwindow = 800x600\n"},
        RewriteCase{"RepeatedKeyTheLastIsRewritten", "window = 1x1\nwindow = 2x2\n",
                    "window = 1x1\nwindow = 800x600\n"},
        RewriteCase{"BeforeAnySection", "mute = true\n[other]\nwindow = 9x9\n",
                    "mute = true\nwindow = 800x600\n[other]\nwindow = 9x9\n"},
        RewriteCase{"ByteOrderMarkStaysFirst", "\xEF\xBB\xBFwindow = 1x1\n",
                    "\xEF\xBB\xBFwindow = 800x600\n"},
        RewriteCase{"IndentedLinesAfterTheValueStay",
                    "window = 800x600\n    volume = 50\n    mute = true\n  2x2\n",
                    "window = 800x600\n    volume = 50\n    mute = true\n  2x2\n"},
        RewriteCase{"IndentedSettingIsRewrittenInPlace", "mute = true\n  window = 1x1\n",
                    "mute = true\nwindow = 800x600\n"},
        RewriteCase{"NameInAnyCase", "WINDOW = 1x1\nmute = true\n",
                    "window = 800x600\nmute = true\n"},
        RewriteCase{"GoesWhereItsCommentedLineIs", "; a\n;window = 960x720\n; b\nmute = true\n",
                    "; a\n;window = 960x720\nwindow = 800x600\n; b\nmute = true\n"},
        RewriteCase{"CommentedLineWithoutANewline", "mute = true\n# Window: 960x720",
                    "mute = true\n# Window: 960x720\nwindow = 800x600\n"},
        RewriteCase{"CommentedDefaultStays", ";window = 960x720\n",
                    ";window = 960x720\nwindow = 800x600\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// In the file the first run makes, a setting remembered goes right under its commented line,
// not at the end of the file.
TEST(SettingsRewrite, InTheFirstRunsFileEachGoesUnderItsCommentedLine) {
    const std::string made = desktop::commented_settings();
    for (const core::SettingRow& row : core::setting_rows()) {
        const std::string name = row.name;
        // Each setting is put into the untouched text, so one round cannot hide a mistake of
        // another. "mine" would be refused by the reader for most settings, but the rewriting
        // places a value without checking it.
        const std::string rewritten = desktop::rewrite_settings(made, {{name, "mine"}});
        const auto commented = rewritten.find("\n;" + name + " = ");
        ASSERT_NE(commented, std::string::npos) << name;
        // The match begins at the newline before the commented line, so the search starts one
        // further on to find that line's own end; what follows is the first character of the next
        // line.
        const auto next_line = rewritten.find('\n', commented + 1) + 1;
        // Eight characters follow the name: " = mine" and the newline.
        EXPECT_EQ(rewritten.substr(next_line, name.size() + 8), name + " = mine\n") << name;
        // The text grows by just the new line, which means nothing else was added or dropped on
        // the way.
        EXPECT_EQ(rewritten.size(), made.size() + name.size() + 8) << name;
    }
}

// --- The file -------------------------------------------------------------------------------
// The tests write their files as bytes: a text stream on Windows would end each line "\r\n".

using fixture::contents;

// Gives bare names, folders among them, in sorted order: a directory is listed in no fixed order,
// and the tests compare the list as a whole.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsFile, AMissingFileIsMadeWithCommentsInItsOwnFolder) {
    fixture::ScratchDirectory directory;
    // Neither "config" nor "orchard" exists yet, so loading has to make both folders before it can
    // make the file.
    const auto path = directory.path() / "config" / "orchard" / "orchard.ini";
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    EXPECT_TRUE(messages.empty());
    // A file just made counts as one that was read, so a save at exit may write into it.
    EXPECT_TRUE(file.readable);
    EXPECT_EQ(contents(path), desktop::commented_settings());
    EXPECT_TRUE(settings == Settings{});
}

// --config names a file in the current folder: it is made there.
TEST(SettingsFile, AFileInTheCurrentFolderIsMadeThere) {
    fixture::ScratchDirectory directory; // the current folder
    Settings settings;
    std::vector<std::string> messages;
    // A bare name has an empty parent path, and an empty path cannot be made as a folder; loading
    // must manage without that step.
    const desktop::SettingsFile file = desktop::load_settings_file("mine.ini", settings, messages);
    // The first message is looked up only when the check has failed, and so only when there is
    // one.
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_TRUE(file.readable);
    EXPECT_EQ(contents(directory.path() / "mine.ini"), desktop::commented_settings());
}

TEST(SettingsFile, WarningsNameTheFileAndTheLine) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "volume = 40\nvolume = loud\n";
    Settings settings;
    std::vector<std::string> messages;
    desktop::load_settings_file(path, settings, messages);
    ASSERT_EQ(messages.size(), 1u);
    // The line number is that of the bad line, the second. rfind() with position 0 asks whether
    // the message starts with these words, without searching further.
    EXPECT_EQ(messages[0].rfind(path.string() + ":2: volume takes", 0), 0u) << messages[0];
    EXPECT_EQ(settings.volume, 40);
}

TEST(SettingsFile, ChangesReplaceTheFileWholeKeepingItsModeAndLeaveNoTemporaryFile) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "; mine\nmute = true\n";
    // A stricter mode than the 0644 of a newly made file, so a replacement that did not copy the
    // mode would be seen.
    std::filesystem::permissions(path, std::filesystem::perms(0600));
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    const desktop::SaveOutcome saved = desktop::save_settings(file, {{"fullscreen", "true"}});
    ASSERT_TRUE(saved.saved) << saved.message;
    EXPECT_EQ(contents(path), "; mine\nmute = true\nfullscreen = true\n");
    if (fixture::modes_kept()) {
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::mask,
                  std::filesystem::perms(0600));
    }
    // The new text is written to a temporary file beside the old one and renamed over it, so the
    // folder must hold one name again afterwards.
    EXPECT_EQ(files_in(directory.path()), std::vector<std::string>{"orchard.ini"});
}

TEST(SettingsFile, ALinkIsFollowedAndStaysALink) {
    fixture::ScratchDirectory directory;
    std::filesystem::create_directory(directory.path() / "real");
    const auto real = directory.path() / "real" / "orchard.ini";
    const auto link = directory.path() / "orchard.ini";
    std::ofstream(real, std::ios::binary) << "mute = true\n";
    std::error_code made;
    // The target is relative to the link's own folder. The error code keeps a system that refuses
    // links from throwing, and the test is skipped there instead.
    std::filesystem::create_symlink("real/orchard.ini", link, made);
    if (made) GTEST_SKIP() << "the system makes no link here: " << made.message();
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(link, settings, messages);
    EXPECT_TRUE(settings.mute);
    const desktop::SaveOutcome saved = desktop::save_settings(file, {{"window", "800x600"}});
    ASSERT_TRUE(saved.saved) << saved.message;
    // A rename onto the link would put a plain file in its place and leave the real one with the
    // old text. Both checks together show that the link was followed before the file was replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(real), "mute = true\nwindow = 800x600\n");
}

TEST(SettingsFile, AFolderWhereTheFileShouldBeIsNeitherReadNorWritten) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::filesystem::create_directory(path);
    // Something inside the folder shows at the end that the folder was neither emptied nor
    // replaced.
    std::ofstream(path / "keep", std::ios::binary) << "x";
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    EXPECT_FALSE(file.readable);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is not a file"), std::string::npos);
    // Even asked to, the rename over a folder fails, and leaves the folder and no trace.
    const desktop::SaveOutcome saved = desktop::save_settings(file, {{"window", "800x600"}});
    EXPECT_FALSE(saved.saved);
    EXPECT_FALSE(saved.message.empty());
    // The temporary file written before the failed rename must be cleared away as well.
    EXPECT_EQ(files_in(directory.path()), std::vector<std::string>{"orchard.ini"});
    EXPECT_EQ(contents(path / "keep"), "x");
}

// A file the game cannot read is not taken for an empty one, which the exit would then overwrite.
TEST(SettingsFile, AFileThatCannotBeReadIsNeitherUsedNorRewritten) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "volume = 40\n";
    Settings settings;
    std::vector<std::string> messages;
    desktop::SettingsFile file;
    {
        // Holds only inside these braces. The file must be readable again before its contents are
        // compared at the end, and for the same reason the loaded result is declared outside.
        const fixture::UnreadableFile unreadable(path);
        if (!unreadable.in_force()) GTEST_SKIP() << "root reads every file";
        file = desktop::load_settings_file(path, settings, messages);
    }
    EXPECT_FALSE(file.readable);
    ASSERT_EQ(messages.size(), 1u);
    // The message must start with the reason and the path, so the player learns which file is
    // meant.
    EXPECT_EQ(messages[0].rfind("cannot read " + path.string(), 0), 0u);
    EXPECT_EQ(contents(path), "volume = 40\n");
}

// Notepad's "Unicode" is UTF-16, two bytes a letter: said in one line, neither read nor rewritten.
TEST(SettingsFile, AFileInUtf16IsSaidInOneLineAndLeftAsItIs) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    const auto utf16 = [](bool big_endian) { // "volume = 40", two bytes a letter
        // The text begins with the byte order mark, whose two bytes tell the two encodings apart.
        // Neither contains a zero byte, so a plain literal is enough here, unlike for the letters
        // below.
        std::string text = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        // The braces make a string of two characters, one of them zero. The 13 letters and line
        // ends thus become 26 bytes, 28 with the mark.
        for (const char letter : std::string("volume = 40\r\n"))
            text += big_endian ? std::string{'\0', letter} : std::string{letter, '\0'};
        return text;
    };
    const std::pair<const char*, std::string> encodings[] = {{"little-endian", utf16(false)},
                                                             {"big-endian", utf16(true)}};
    for (const auto& [name, text] : encodings) {
        // Opening the stream empties the file first, so the second round starts with its own text
        // only.
        std::ofstream(path, std::ios::binary) << text;
        Settings settings;
        std::vector<std::string> messages;
        const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
        ASSERT_EQ(messages.size(), 1u) << name << ": " << messages[0];
        EXPECT_EQ(messages[0], path.string() +
                                   " is saved as UTF-16 (Notepad's \"Unicode\"): saved as UTF-8 "
                                   "it is read; the default settings are used")
            << name;
        EXPECT_TRUE(settings == Settings{}) << name;
        // The message is empty because the reason was already given when the file was loaded; the
        // contents, compared next, show that nothing was written.
        EXPECT_EQ(desktop::save_settings(file, {{"window", "700x500"}}).message, "") << name;
        EXPECT_EQ(contents(path), text) << name;
    }
}

TEST(SettingsFile, AFileThatCannotBeWrittenStaysAsItWas) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    Settings settings;
    std::vector<std::string> messages;
    desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    // No temporary file can be made beside a file whose folder is not a folder.
    desktop::SettingsFile elsewhere = file;
    // Puts a plain file where a folder should be, a failure that neither root nor a system without
    // modes gets round.
    elsewhere.path = path / "orchard.ini";
    const desktop::SaveOutcome saved = desktop::save_settings(elsewhere, {{"window", "800x600"}});
    EXPECT_FALSE(saved.saved);
    EXPECT_FALSE(saved.message.empty());
    // Root writes into any folder; a Windows folder keeps no mode.
    if (!fixture::root() && fixture::modes_kept()) {
        // The file itself may still be written, but its folder takes no new files, so the
        // temporary one cannot be made. The folder gets its write permission back right after, as
        // clearing it away needs that.
        std::filesystem::permissions(directory.path(), std::filesystem::perms(0500));
        EXPECT_FALSE(desktop::save_settings(file, {{"window", "800x600"}}).saved);
        std::filesystem::permissions(directory.path(), std::filesystem::perms(0700));
    }
    EXPECT_EQ(contents(path), "mute = true\n");
}

// What one start of the program yields, kept together so that a test can change the file
// afterwards and then save with what was known at the start.
struct Loaded {
    desktop::SettingsFile file;
    Settings settings;
    std::vector<std::string> messages;
};
// Starts from default settings and no messages each time, so a test that loads twice sees only
// what the second load has to say.
Loaded load(const std::filesystem::path& path) {
    Loaded loaded;
    loaded.file = desktop::load_settings_file(path, loaded.settings, loaded.messages);
    return loaded;
}

const char* const ONLY_ROOT_GIVES_FILES_AWAY =
    "only root may make a file another player's (on Windows no test changes a file's owner)";

// Root playing with a player's settings file (sudo keeping HOME) leaves it the player's.
TEST(SettingsFile, AFileSavedByRootStaysItsOwners) {
    if (!fixture::root()) GTEST_SKIP() << ONLY_ROOT_GIVES_FILES_AWAY;
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    ASSERT_TRUE(fixture::give_to_another_player(path));
    // Anyone may write the file, so the mode allows root's save. The next test differs in this
    // mode, 0644, and there the save must be refused.
    std::filesystem::permissions(path, std::filesystem::perms(0666));
    const Loaded loaded = load(path);
    ASSERT_TRUE(desktop::save_settings(loaded.file, {{"window", "700x500"}}).saved);
    // A file replaced by a rename belongs to whoever made the new one, so the owner has to be put
    // back for this to hold.
    EXPECT_TRUE(fixture::is_another_players(path));
    EXPECT_EQ(contents(path), "mute = true\nwindow = 700x500\n");
}

// Root playing with another player's file that only they may write: root could, the mode says
// it may not.
TEST(SettingsFile, AnotherPlayersFileOnlyTheyMayWriteIsLeftAsItIs) {
    if (!fixture::root()) GTEST_SKIP() << ONLY_ROOT_GIVES_FILES_AWAY;
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    ASSERT_TRUE(fixture::give_to_another_player(path));
    // Only the owner may write, and root is not the owner. The system would let root write all the
    // same, so the refusal has to come from the program looking at the mode.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    const Loaded loaded = load(path);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find(": permission denied: what you change while playing is not "
                                      "remembered"),
              std::string::npos)
        << loaded.messages[0];
    // The refusal was announced when the file was loaded, and the save keeps to it.
    EXPECT_FALSE(desktop::save_settings(loaded.file, {{"window", "700x500"}}).saved);
    EXPECT_EQ(contents(path), "mute = true\n");
}

// A player edits the file while the game runs: the save at exit goes into the file as it is then.
TEST(SettingsFile, WhatThePlayerWroteWhileTheGameRanIsKept) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    const Loaded loaded = load(path); // made with comments
    // Written after loading, so the program knows nothing of this line. A save that wrote back the
    // text read at the start would lose it.
    std::ofstream(path, std::ios::app | std::ios::binary) << "volume = 20\n";
    const desktop::SaveOutcome outcome =
        desktop::save_settings(loaded.file, {{"window", "700x500"}});
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.message, "");
    Settings now;
    // Read back as settings and not compared as text: it matters only that both values count and
    // that nothing is warned of.
    EXPECT_TRUE(desktop::read_settings(contents(path), now).empty());
    EXPECT_EQ(now.volume, 20);
    EXPECT_EQ(now.window, (desktop::WindowSize{700, 500}));
}

// ...and where the player set the same setting, the player's value stays, and that is said.
TEST(SettingsFile, ASettingThePlayerChangedWhileTheGameRanKeepsThePlayersValue) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "window = 800x600\n";
    const Loaded loaded = load(path);
    // Three values of the window meet here: 800x600 when loaded, 1024x768 in the file now, and
    // 700x500 to be saved. The file's value differs from the one loaded, so it was changed by the
    // player and stays.
    std::ofstream(path, std::ios::binary) << "window = 1024x768\nmute = true\n";
    const desktop::SaveOutcome outcome =
        desktop::save_settings(loaded.file, {{"window", "700x500"}, {"fullscreen", "true"}});
    // Fullscreen was not touched in the file, so it is saved although window is held back: each
    // setting is decided on its own.
    EXPECT_EQ(contents(path), "window = 1024x768\nmute = true\nfullscreen = true\n");
    EXPECT_NE(outcome.message.find("window changed in the file while the game ran"),
              std::string::npos)
        << outcome.message;
}

TEST(SettingsFile, AFileRemovedWhileTheGameRanIsNotMadeAgain) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    const Loaded loaded = load(path);
    // A file missing at the start is made, but one that was there and has gone was taken away on
    // purpose, and the save must tell the two apart.
    std::filesystem::remove(path);
    const desktop::SaveOutcome outcome =
        desktop::save_settings(loaded.file, {{"window", "700x500"}});
    EXPECT_FALSE(outcome.saved);
    EXPECT_NE(outcome.message.find("was removed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A file whose mode says read-only is left alone, whoever runs the game (root too), and that is
// said once, at start.
TEST(SettingsFile, AReadOnlyFileIsLeftAsItIsAndThatIsSaid) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    // No one may write, the owner included. The mode decides this and not an attempt to write, as
    // root's attempt would succeed.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    const Loaded loaded = load(path);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find("the file is read-only"), std::string::npos)
        << loaded.messages[0];
    // A read-only file is still read and its settings used; only the saving is given up.
    EXPECT_TRUE(loaded.settings.mute);
    const desktop::SaveOutcome outcome =
        desktop::save_settings(loaded.file, {{"window", "700x500"}});
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, ""); // said already
    EXPECT_EQ(contents(path), "mute = true\n");
    // Made read-only while the game ran: said at exit.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    const Loaded writable = load(path);
    EXPECT_TRUE(writable.messages.empty());
    // The mode changes after loading, so nothing could be said at the start. This time the save
    // itself must give the reason, where the earlier one kept silent.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    const desktop::SaveOutcome later =
        desktop::save_settings(writable.file, {{"window", "700x500"}});
    EXPECT_FALSE(later.saved);
    EXPECT_NE(later.message.find("the file is read-only"), std::string::npos) << later.message;
    EXPECT_EQ(contents(path), "mute = true\n");
}

const char* const NO_FOLDER_MODE = "a folder keeps no mode on Windows: its read-only mark takes "
                                   "new files all the same";

TEST(SettingsFile, AReadOnlyFolderIsLeftAsItIsAndThatIsSaid) {
    if (!fixture::modes_kept()) GTEST_SKIP() << NO_FOLDER_MODE;
    fixture::ScratchDirectory directory;
    // Two folders are tried, one with a settings file in it and one without, as replacing a file
    // and making a new one both need a folder that can be written.
    const auto folder = directory.path() / "orchard", path = folder / "orchard.ini";
    std::filesystem::create_directory(folder);
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    // The file keeps its own write permission, which is not enough: a save makes a new file beside
    // the old one and renames it.
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    const Loaded loaded = load(path);
    const desktop::SaveOutcome outcome =
        desktop::save_settings(loaded.file, {{"window", "700x500"}});
    const auto fresh = directory.path() / "fresh";
    std::filesystem::create_directory(fresh);
    std::filesystem::permissions(fresh, std::filesystem::perms(0555));
    const Loaded none = load(fresh / "orchard.ini");
    // The modes are given back before the first check that may end the test, as folders left
    // read-only could not be cleared away.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::filesystem::permissions(fresh, std::filesystem::perms(0755));
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find("the folder cannot be written"), std::string::npos)
        << loaded.messages[0];
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(contents(path), "mute = true\n");
    ASSERT_EQ(none.messages.size(), 1u);
    EXPECT_NE(none.messages[0].find("the folder cannot be written"), std::string::npos)
        << none.messages[0];
    // Not even an empty or temporary file may remain from the attempt to make the settings file.
    EXPECT_EQ(files_in(fresh), std::vector<std::string>{});
}

TEST(SettingsFile, AFolderThatCannotBeMadeSaysWhy) {
    if (fixture::root()) GTEST_SKIP() << "root makes folders anywhere";
    if (!fixture::modes_kept()) GTEST_SKIP() << NO_FOLDER_MODE;
    fixture::ScratchDirectory directory;
    const auto config = directory.path() / ".config";
    std::filesystem::create_directory(config);
    // The folder can be entered and listed but takes nothing new, so "orchard" cannot be made in
    // it.
    std::filesystem::permissions(config, std::filesystem::perms(0555));
    const Loaded loaded = load(config / "orchard" / "orchard.ini");
    std::filesystem::permissions(config, std::filesystem::perms(0755));
    ASSERT_EQ(loaded.messages.size(), 1u);
    // The message names the folder that could not be made, with the reason after it.
    EXPECT_NE(loaded.messages[0].find("orchard: permission denied"), std::string::npos)
        << loaded.messages[0];
}

// Where the file cannot be made or replaced, one line says why in words of its own, the same for
// root as for any player where the mode says so; and the file is left as it was.
struct UnwritableCase {
    const char* name;
    const char* file;   // the settings file, in the scratch folder
    // "." is the scratch folder itself, for a case that is about the mode of the file alone.
    const char* folder; // a folder on the way to it, made with the mode below
    std::filesystem::perms mode;
    // The mode as octal digits in text, so that a null pointer can stand for no file at all.
    const char* file_mode; // the file, made with that mode; nullptr for no file
    const char* said;      // in the one line
    // Where this is false root gets through, and the test is skipped for root.
    bool root_too;         // root is refused as well
};
void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class Unwritable : public ::testing::TestWithParam<UnwritableCase> {};
using std::filesystem::perms;

// The order of the steps matters: folders and file first, then the folder's mode, since a folder
// closed too early would not take the file. Loading and saving follow, the folder is opened again,
// and only then comes the first check.
TEST_P(Unwritable, TheFileIsLeftAsItWasAndOneLineSaysWhy) {
    const UnwritableCase& c = GetParam();
    // A case on "." needs no folder mode, only the file's own, which Windows keeps in part; it
    // therefore runs there too.
    if (std::string_view(c.folder) != "." && !fixture::modes_kept()) GTEST_SKIP() << NO_FOLDER_MODE;
    if (!c.root_too && fixture::root()) GTEST_SKIP() << "root may";
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / c.file, folder = directory.path() / c.folder;
    std::filesystem::create_directories(folder);
    if (c.file_mode) {
        // The folder whose mode is tested need not be the one the file is in, so that one is made
        // separately.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "mute = true\n";
        // Read in base 8: "0466" lets the owner read only, though the others may write.
        std::filesystem::permissions(path, perms(std::stoi(c.file_mode, nullptr, 8)));
    }
    std::filesystem::permissions(folder, c.mode);
    const Loaded loaded = load(path);
    const desktop::SaveOutcome outcome =
        desktop::save_settings(loaded.file, {{"window", "700x500"}});
    // Without this the checks below could not look into the folder, and the scratch folder could
    // not be cleared away.
    std::filesystem::permissions(folder, perms::owner_all);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find(c.said), std::string::npos) << loaded.messages[0];
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, ""); // said already
    if (c.file_mode) {
        EXPECT_EQ(contents(path), "mute = true\n");
    } else {
        // No file was there before, so none may be there now.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Looks through every folder on the way, as the temporary file could lie in any of them. Its
    // name is the file's with a dot in front and some letters after it, like
    // ".orchard.ini.AbC123".
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".orchard.ini.", 0), std::string::npos)
            << "a temporary file is left";
}

// Modes 0466 and 0577 refuse the owner while allowing others, which shows that the owner's bits
// alone count for the owner. Where folders are missing, the message names the one the file would
// go in and not the first that failed: with "home" closed it still says home/.config/orchard. Mode
// 0600 lacks the search bit, so nothing below the folder can be reached, a limit that does not
// bind root.
INSTANTIATE_TEST_SUITE_P(
    Settings, Unwritable,
    ::testing::Values(
        UnwritableCase{"ReadOnlyForItsOwner", "orchard.ini", ".", perms(0755), "0466",
                       "the file is read-only", true},
        UnwritableCase{"InAFolderReadOnlyForItsOwner", "orchard/orchard.ini", "orchard",
                       perms(0577), "0644", "the folder cannot be written", true},
        UnwritableCase{"NewInAFolderReadOnlyForItsOwner", "orchard/orchard.ini", "orchard",
                       perms(0577), nullptr, "the folder cannot be written", true},
        UnwritableCase{"AnUnwritableHome", "home/.config/orchard/orchard.ini", "home", perms(0555),
                       nullptr, "/home/.config/orchard: permission denied", true},
        UnwritableCase{"AnUnwritableConfig", "home/.config/orchard/orchard.ini", "home/.config",
                       perms(0555), nullptr, "/home/.config/orchard: permission denied", true},
        UnwritableCase{"AConfigThatCannotBeSearched", "home/.config/orchard/orchard.ini",
                       "home/.config", perms(0600), nullptr,
                       "/home/.config/orchard/orchard.ini: permission denied", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A process killed between writing and renaming left its temporary file; the next save removes
// it, however young, but not one a save going on now holds, another file's, or another player's.
TEST(SettingsFile, AStaleTemporaryFileIsRemovedAtTheNextSave) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    // What must remain, in sorted order as files_in gives it: the temporary file of a save still
    // going on, another file's temporary file, and the settings file. Of the three made below,
    // .orchard.ini.AbC123 is the one to go.
    std::vector<std::string> kept{".orchard.ini.XyZ789", ".other.ini.AbC123", "orchard.ini"};
    for (const char* name : {".orchard.ini.AbC123", ".orchard.ini.XyZ789", ".other.ini.AbC123"})
        std::ofstream(directory.path() / name, std::ios::binary) << "window = 1x1\n";
    // Holds the file as a running save would, and is let go only after the save below has had its
    // chance to remove it.
    std::optional<fixture::HeldFile> saving(directory.path() / ".orchard.ini.XyZ789");
    ASSERT_TRUE(saving->held());
    if (fixture::root()) { // root may make a file another player's
        std::ofstream(directory.path() / ".orchard.ini.Nobody", std::ios::binary)
            << "window = 1x1\n";
        ASSERT_TRUE(fixture::give_to_another_player(directory.path() / ".orchard.ini.Nobody"));
        // Goes in front to keep the list sorted, as "N" comes before "X".
        kept.insert(kept.begin(), ".orchard.ini.Nobody");
    }
    const Loaded loaded = load(path);
    ASSERT_TRUE(desktop::save_settings(loaded.file, {{"window", "700x500"}}).saved);
    saving.reset();
    EXPECT_EQ(files_in(directory.path()), kept);
}

// A new file is the player's to write and anyone's to read, whatever the umask (the captures
// honour it); an old one keeps its mode. Windows keeps only the owner's write bit.
TEST(SettingsFile, ANewFileIsMadeReadableByAllWhateverTheUmask) {
    // Each mask would spoil a mode left to the system: under 077 a file asked for as 0644 comes
    // out as 0600, and under 0277 as 0400, which its owner could not even write.
    for (const unsigned mask : {022u, 077u, 002u, 0u, 0277u}) {
        fixture::ScratchDirectory directory;
        // The mask belongs to the whole process, so it is put back directly after loading and
        // before any check, or the tests that follow would run under it.
        const unsigned old = fixture::set_umask(mask);
        const Loaded loaded = load(directory.path() / "orchard.ini");
        fixture::set_umask(old);
        std::error_code fault;
        const perms mode =
            std::filesystem::status(directory.path() / "orchard.ini", fault).permissions() &
            perms::mask;
        ASSERT_FALSE(fault) << fault.message();
        if (fixture::modes_kept()) {
            EXPECT_EQ(mode, perms(0644)) << std::oct << mask;
        } else {
            // The full mode does not survive on Windows, so the one bit it does keep is checked
            // instead.
            EXPECT_NE(mode & perms::owner_write, perms::none) << std::oct << mask;
        }
        EXPECT_TRUE(loaded.messages.empty());
    }
}

// A file of a great many bad lines: the first few are said, and how many more there are.
TEST(SettingsFile, ManyBadLinesAreSaidAsAFewAndACount) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "no good\n";
    std::ofstream(path, std::ios::binary) << text << "volume = 30\n";
    const Loaded loaded = load(path);
    // The first ten bad lines get a message each and the rest share one, which makes eleven; 5000
    // less ten leaves the 4990 of the last message.
    ASSERT_EQ(loaded.messages.size(), 11u);
    EXPECT_EQ(loaded.messages[9].rfind(path.string() + ":10: not a setting", 0), 0u);
    EXPECT_EQ(loaded.messages[10], path.string() + ": 4990 more lines could not be used");
    // The good line comes after the 5000 bad ones, so the reader must go on to the end even when
    // it no longer reports each line.
    EXPECT_EQ(loaded.settings.volume, 30);
}

} // namespace

namespace {

TEST(SettingsFuzzRegressions, EveryKeptInputRoundTrips) {
    // Runs whatever the folder holds, so a new input is tested as soon as its file is put there.
    // The folder comes from the build as a macro.
    for (const auto& entry : std::filesystem::directory_iterator(SETTINGS_REGRESSIONS_DIR)) {
        if (entry.path().filename() == "README.md") continue;
        std::string failure;
        // The harness fills in the reason when it returns false, and the file's name is added so
        // that the failing input can be found.
        EXPECT_TRUE(fuzz::settings_round_trip(contents(entry.path()), failure))
            << entry.path().filename() << ": " << failure;
    }
}

} // namespace
