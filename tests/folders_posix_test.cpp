// Where the desktop programs keep the player's files on Linux, as the desktop's folders name
// them: the environment's XDG variables, user-dirs.dirs, then the home folder; and what the help
// says of it.
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/settings.hpp"
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"
#include "support/help_text.hpp"
#include "support/system.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The pictures folder is the desktop's own: user-dirs.dirs, then the environment, then ~/Pictures.
TEST(Captures, GoToTheDesktopsPicturesFolder) {
    fixture::ScratchDirectory directory;
    const fixture::EnvironmentVariable home("HOME", "/home/player"),
        config("XDG_CONFIG_HOME", directory.path().string()),
        pictures("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(desktop::captures_folder(), "/home/player/Pictures");
    pictures.set("/somewhere/pictures");
    EXPECT_EQ(desktop::captures_folder(), "/somewhere/pictures");
    std::ofstream(directory.path() / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(desktop::captures_folder(), "/home/player/Bilder");
}

// A relative HOME or XDG_PICTURES_DIR is a folder from the one the program started in, however
// far it has gone since (into the pictures' folder): the pictures go where the player meant.
TEST(Captures, ARelativeFolderIsFromTheFolderTheProgramStartedIn) {
    const std::filesystem::path started = platform::start_folder();
    ASSERT_TRUE(started.is_absolute()) << started;
    fixture::ScratchDirectory elsewhere; // the program moved on
    ASSERT_NE(std::filesystem::current_path(), started);
    const fixture::EnvironmentVariable home("HOME", "relhome"),
        config("XDG_CONFIG_HOME", std::nullopt), pictures("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(platform::home_folder(), started / "relhome");
    EXPECT_EQ(desktop::captures_folder(), started / "relhome" / "Pictures");
    EXPECT_EQ(desktop::settings_path(), started / "relhome/.config/orchard/orchard.ini");
    pictures.set("relative-pics");
    EXPECT_EQ(desktop::captures_folder(), started / "relative-pics");
    pictures.set("/somewhere/pictures");
    EXPECT_EQ(desktop::captures_folder(), "/somewhere/pictures");
}

// A player the system knows no home of, and no HOME: a capture says there is nowhere to keep
// it, and no folder is made for it where every other player would see it (as /tmp).
TEST(Captures, WithoutAHomeNoneIsKept) {
    if (!fixture::root()) GTEST_SKIP() << "only root may become a player with no home";
    uid_t homeless = 40000;
    while (::getpwuid(homeless)) ++homeless;
    const pid_t child = ::fork();
    if (child == 0) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) ::unsetenv(name);
        if (::setgid(homeless) != 0 || ::setuid(homeless) != 0) ::_exit(2);
        std::vector<std::string> said;
        desktop::Captures captures("orchard",
                                   [&](const std::string& message) { said.push_back(message); });
        captures.screenshot(capture::Frame{});
        const bool kept_nowhere =
            desktop::captures_folder().empty() &&
            said == std::vector<std::string>{
                        "cannot keep the screen: there is no home folder to keep it in"};
        ::_exit(kept_nowhere ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SettingsPath, ARelativeXdgConfigHomeIsIgnored) {
    const fixture::EnvironmentVariable home("HOME", "/home/player"),
        config("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(desktop::settings_path(), "/home/player/.config/orchard/orchard.ini");
    config.set("/elsewhere");
    EXPECT_EQ(desktop::settings_path(), "/elsewhere/orchard/orchard.ini");
    config.set("");
    EXPECT_EQ(desktop::settings_path(), "/home/player/.config/orchard/orchard.ini");
}

TEST(CommandLine, HelpNamesWhereTheSettingsFileIsLookedFor) {
    const std::optional<std::string> help = fixture::help_text();
    ASSERT_TRUE(help);
    const std::string& output = *help;
    EXPECT_NE(
        output.find("It is the FILE --config names, else $XDG_CONFIG_HOME/orchard/orchard.ini, "
                    "else ~/.config/orchard/orchard.ini, and holds the settings"),
        std::string::npos)
        << output;
}

} // namespace
