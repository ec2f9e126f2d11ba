// Where the desktop programs keep the player's files on Linux, as the desktop's folders name
// them: the environment's XDG variables, user-dirs.dirs, then the home folder; and what the help
// says of it.
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/settings.hpp"
#include "support/bmp_fixture.hpp"
#include "support/help_text.hpp"
#include "support/system.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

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
