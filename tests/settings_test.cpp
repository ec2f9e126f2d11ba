// The desktop programs' command line and settings file: what they read, what the rewrite keeps,
// and what happens when a file is awkward or cannot be written.
#include "fuzz/settings_harness.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/settings.hpp"
#include "support/bmp_fixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using desktop::Scaling;
using desktop::Settings;

// --- The command line -----------------------------------------------------------------------

struct OptionsCase {
    const char* name;
    std::vector<const char*> arguments;
    int exit_code; // -1: the program runs
    const char* output_has;
};
void PrintTo(const OptionsCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLine : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(CommandLine, RunsOrSaysWhyNot) {
    const OptionsCase& c = GetParam();
    std::vector<const char*> argv{"orchard"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    const int code = desktop::parse_options(int(argv.size()), argv.data(), "orchard", options,
                                            output, to_stderr);
    EXPECT_EQ(code, c.exit_code);
    EXPECT_NE(output.find(c.output_has), std::string::npos) << output;
    if (code == 2) {
        EXPECT_TRUE(to_stderr);
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output; // one line
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(
        OptionsCase{"Nothing", {}, -1, ""}, OptionsCase{"Help", {"--help"}, 0, "Pause, Ctrl+F11"},
        OptionsCase{"Version", {"--version"}, 0, "orchard 1."},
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
        OptionsCase{"ValueMissing", {"--volume"}, 2, "--volume"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(CommandLine, GivenOptionsOverrideTheFileAndOthersKeepIt) {
    const char* argv[] = {"orchard", "--volume", "30", "--window", "640x480"};
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    ASSERT_EQ(desktop::parse_options(5, argv, "orchard", options, output, to_stderr), -1);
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

// --- Reading the settings file --------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<int> warned_lines;
    Settings expected;
};
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

Settings with(void (*change)(Settings&)) {
    Settings settings;
    change(settings);
    return settings;
}

class SettingsText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsText, ReadsWhatItCanAndWarnsOfEachLineItCannot) {
    const ReadCase& c = GetParam();
    Settings settings;
    std::vector<int> lines;
    for (const desktop::SettingsWarning& warning : desktop::read_settings(c.text, settings))
        lines.push_back(warning.line);
    EXPECT_EQ(lines, c.warned_lines);
    EXPECT_TRUE(settings == c.expected);
    std::string failure;
    EXPECT_TRUE(fuzz::settings_round_trip(c.text, failure)) << failure;
}

const std::string LONG_LINE = "; " + std::string(300, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    AwkwardFiles, SettingsText,
    ::testing::Values(
        ReadCase{"Empty", "", {}, {}},
        ReadCase{"CommentsOnly", desktop::commented_settings(), {}, {}},
        ReadCase{"EverySetting",
                 "fullscreen = yes\nwindow = 640x480\nscale = integer\nvolume = 40\nmute = on\n"
                 "pictures = /\npause-when-inactive = false\n",
                 {},
                 with([](Settings& s) {
                     s = {true, {640, 480}, Scaling::INTEGER, 40, true, "/", false};
                 })},
        ReadCase{"ColonAndNoSpaces", "volume:40\nmute=true\n", {}, with([](Settings& s) {
                     s.volume = 40, s.mute = true;
                 })},
        ReadCase{"UnknownKey", "colour = red\nvolume = 40\n", {1}, with([](Settings& s) {
                     s.volume = 40;
                 })},
        ReadCase{"RepeatedKeyLastWins", "volume = 10\nvolume = 20\n", {}, with([](Settings& s) {
                     s.volume = 20;
                 })},
        ReadCase{"CrLf", "volume = 30\r\nmute = true\r\n", {}, with([](Settings& s) {
                     s.volume = 30, s.mute = true;
                 })},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFvolume = 35\n", {}, with([](Settings& s) {
                     s.volume = 35;
                 })},
        ReadCase{"NoFinalNewline", "mute = true\nvolume = 45", {}, with([](Settings& s) {
                     s.volume = 45, s.mute = true;
                 })},
        ReadCase{"VeryLongLine", LONG_LINE + "volume = 50\n", {1}, with([](Settings& s) {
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
        ReadCase{"IndentedLineContinuesTheValue", "mute = false\n  volume = 5\n", {2}, {}},
        ReadCase{
            "NulByte", std::string("volume = 5\0\nmute = true\n", 24), {1}, with([](Settings& s) {
                s.mute = true;
            })},
        ReadCase{"PicturesNotAFolder", "pictures = /no/such/folder\n", {1}, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- Rewriting it ---------------------------------------------------------------------------

struct RewriteCase {
    const char* name;
    std::string before, after;
};
void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(SettingsRewrite, ChangesOnlyTheRememberedSettings) {
    const RewriteCase& c = GetParam();
    EXPECT_EQ(desktop::rewrite_settings(c.before, {{"window", "800x600"}}), c.after);
}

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
        RewriteCase{"NoFinalNewline", "mute = true", "mute = true\nwindow = 800x600\n"},
        RewriteCase{"RepeatedKeyTheLastIsRewritten", "window = 1x1\nwindow = 2x2\n",
                    "window = 1x1\nwindow = 800x600\n"},
        RewriteCase{"BeforeAnySection", "mute = true\n[other]\nwindow = 9x9\n",
                    "mute = true\nwindow = 800x600\n[other]\nwindow = 9x9\n"},
        RewriteCase{"ByteOrderMarkStaysFirst", "\xEF\xBB\xBFwindow = 1x1\n",
                    "\xEF\xBB\xBFwindow = 800x600\n"},
        RewriteCase{"ContinuationOfTheOldValueGoes", "window = 1x1\n  2x2\nmute = true\n",
                    "window = 800x600\nmute = true\n"},
        RewriteCase{"CommentedDefaultStays", ";window = 960x720\n",
                    ";window = 960x720\nwindow = 800x600\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- The file -------------------------------------------------------------------------------

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsFile, AMissingFileIsMadeWithCommentsInItsOwnFolder) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "config" / "orchard" / "orchard.ini";
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(file.readable);
    EXPECT_EQ(contents(path), desktop::commented_settings());
    EXPECT_TRUE(settings == Settings{});
}

TEST(SettingsFile, WarningsNameTheFileAndTheLine) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path) << "volume = 40\nvolume = loud\n";
    Settings settings;
    std::vector<std::string> messages;
    desktop::load_settings_file(path, settings, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(path.string() + ":2: volume takes", 0), 0u) << messages[0];
    EXPECT_EQ(settings.volume, 40);
}

TEST(SettingsFile, ChangesReplaceTheFileWholeKeepingItsModeAndLeaveNoTemporaryFile) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path) << "; mine\nmute = true\n";
    ::chmod(path.c_str(), 0600);
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    std::string error;
    ASSERT_TRUE(desktop::save_settings_changes(file, {{"fullscreen", "true"}}, error)) << error;
    EXPECT_EQ(contents(path), "; mine\nmute = true\nfullscreen = true\n");
    struct stat status {};
    ::stat(path.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(files_in(directory.path()), std::vector<std::string>{"orchard.ini"});
}

TEST(SettingsFile, ALinkIsFollowedAndStaysALink) {
    fixture::ScratchDirectory directory;
    std::filesystem::create_directory(directory.path() / "real");
    const auto real = directory.path() / "real" / "orchard.ini";
    const auto link = directory.path() / "orchard.ini";
    std::ofstream(real) << "mute = true\n";
    std::filesystem::create_symlink("real/orchard.ini", link);
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(link, settings, messages);
    EXPECT_TRUE(settings.mute);
    std::string error;
    ASSERT_TRUE(desktop::save_settings_changes(file, {{"window", "800x600"}}, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(real), "mute = true\nwindow = 800x600\n");
}

TEST(SettingsFile, AFolderWhereTheFileShouldBeIsNeitherReadNorWritten) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::filesystem::create_directory(path);
    std::ofstream(path / "keep") << "x";
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    EXPECT_FALSE(file.readable);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is not a file"), std::string::npos);
    // Even asked to, the rename over a folder fails, and leaves the folder and no trace.
    std::string error;
    EXPECT_FALSE(desktop::save_settings_changes(file, {{"window", "800x600"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(files_in(directory.path()), std::vector<std::string>{"orchard.ini"});
    EXPECT_EQ(contents(path / "keep"), "x");
}

// A file the game cannot read is not taken for an empty one, which the exit would then overwrite.
TEST(SettingsFile, AFileThatCannotBeReadIsNeitherUsedNorRewritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path) << "volume = 40\n";
    ::chmod(path.c_str(), 0);
    Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    ::chmod(path.c_str(), 0600);
    EXPECT_FALSE(file.readable);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("cannot read " + path.string(), 0), 0u);
    EXPECT_EQ(contents(path), "volume = 40\n");
}

TEST(SettingsFile, AFileThatCannotBeWrittenStaysAsItWas) {
    fixture::ScratchDirectory directory;
    const auto path = directory.path() / "orchard.ini";
    std::ofstream(path) << "mute = true\n";
    Settings settings;
    std::vector<std::string> messages;
    desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    std::string error;
    // No temporary file can be made beside a file whose folder is not a folder.
    desktop::SettingsFile elsewhere = file;
    elsewhere.path = "/dev/null/orchard.ini";
    EXPECT_FALSE(desktop::save_settings_changes(elsewhere, {{"window", "800x600"}}, error));
    EXPECT_FALSE(error.empty());
    if (::geteuid() != 0) { // root writes into any folder
        ::chmod(directory.path().c_str(), 0500);
        EXPECT_FALSE(desktop::save_settings_changes(file, {{"window", "800x600"}}, error));
        ::chmod(directory.path().c_str(), 0700);
    }
    EXPECT_EQ(contents(path), "mute = true\n");
}

} // namespace

namespace {

TEST(SettingsFuzzRegressions, EveryKeptInputRoundTrips) {
    for (const auto& entry : std::filesystem::directory_iterator(SETTINGS_REGRESSIONS_DIR)) {
        if (entry.path().filename() == "README.md") continue;
        std::string failure;
        EXPECT_TRUE(fuzz::settings_round_trip(contents(entry.path()), failure))
            << entry.path().filename() << ": " << failure;
    }
}

} // namespace
