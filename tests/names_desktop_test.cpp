// Paths the player gives in any language: the settings file --config names, the pictures'
// folder --pictures names, and the files a screenshot and a recording are written to, each found
// or made under the very name given in UTF-8 (as the command line reaches the program), whatever
// code page the system keeps for older programs.
#include "capture/capture.hpp"
#include "capture/recording.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/pictures_folder.hpp"
#include "hosts/desktop/settings.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The path as the standard library makes it from UTF-8 itself, as the system then names it.
std::filesystem::path from_utf8(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

struct FolderCase {
    const char* language;
    const char* folder; // inside the test's folder
};
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.language;
}

class PlayersFolder : public ::testing::TestWithParam<FolderCase> {
  protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    // What the options make of the command line, which must run.
    desktop::Options parsed(std::vector<std::string> words) {
        std::vector<const char*> argv{"orchard"};
        for (const std::string& word : words) argv.push_back(word.c_str());
        desktop::Options options;
        std::string output;
        bool to_stderr = false;
        EXPECT_EQ(desktop::parse_options(int(argv.size()), argv.data(), "orchard", options, output,
                                         to_stderr),
                  -1)
            << output;
        return options;
    }
    fixture::ScratchDirectory directory;
    const std::string given = (directory.path() / from_utf8(GetParam().folder)).string();
    const std::filesystem::path folder = from_utf8(given);
};

TEST_P(PlayersFolder, TheSettingsFileConfigNamesIsReadThere) {
    std::ofstream(folder / "mine.ini", std::ios::binary) << "volume = 7\n";
    const desktop::Options options = parsed({"--config", given + "/mine.ini"});
    desktop::Settings settings;
    std::vector<std::string> messages;
    desktop::load_settings_file(desktop::settings_file_for(options), settings, messages);
    EXPECT_EQ(settings.volume, 7);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(fixture::contents(folder / "mine.ini"), "volume = 7\n"); // read, not made anew
}

TEST_P(PlayersFolder, ThePicturesFolderIsTheOneNamed) {
    const desktop::Options options = parsed({"--pictures", given});
    const desktop::Settings settings = desktop::with_options({}, options);
    EXPECT_EQ(settings.pictures, given);
    EXPECT_TRUE(
        std::filesystem::equivalent(desktop::pictures_folder(settings.pictures, {}, {}), folder));
}

TEST_P(PlayersFolder, AScreenshotAndARecordingAreWrittenThere) {
    const capture::Frame frame{};
    ASSERT_TRUE(capture::write_png(given + "/shot.png", capture::screen_image(frame, 320, 240)));
    capture::Recording gif(given + "/game.gif");
    ASSERT_TRUE(gif.show(frame, 0)) << gif.why();
    ASSERT_TRUE(gif.finish(100'000)) << gif.why();
    EXPECT_EQ(fixture::contents(folder / "shot.png").substr(1, 3), "PNG");
    EXPECT_EQ(fixture::contents(folder / "game.gif").substr(0, 6), "GIF89a");
}

INSTANTIATE_TEST_SUITE_P(OutsideTheCodePage, PlayersFolder,
                         ::testing::Values(FolderCase{"French", "Mes jeux/Ørchard"},
                                           FolderCase{"Polish", "Łódź"},
                                           FolderCase{"Spanish", "José"}),
                         [](const ::testing::TestParamInfo<FolderCase>& named) {
                             return named.param.language;
                         });

} // namespace
