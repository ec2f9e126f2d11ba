// Where the desktop programs keep the player's files on Windows: the folders the system knows
// for each (the roaming application data, the Pictures), which no XDG variable moves; and what
// the help says of it.
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/options.hpp"
#include "hosts/desktop/settings.hpp"
#include "platform/platform.hpp"
#include "support/help_text.hpp"
#include "support/system.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// As a profile has them that the player has not moved: %APPDATA% and %USERPROFILE%\Pictures.
TEST(SettingsPath, IsInTheApplicationDataWhateverXdgSays) {
    const std::optional<std::string> app_data = platform::environment("APPDATA"),
                                     profile = platform::environment("USERPROFILE");
    ASSERT_TRUE(app_data && profile);
    const fixture::EnvironmentVariable config("XDG_CONFIG_HOME", "C:\\elsewhere"),
        pictures("XDG_PICTURES_DIR", "C:\\somewhere\\pictures");
    EXPECT_EQ(desktop::settings_path(),
              std::filesystem::path(*app_data) / "Orchard" / "orchard.ini");
    EXPECT_EQ(desktop::captures_folder(), std::filesystem::path(*profile) / "Pictures");
}

TEST(CommandLine, HelpNamesWhereTheSettingsFileIsLookedFor) {
    const std::optional<std::string> help = fixture::help_text();
    ASSERT_TRUE(help);
    const std::string& output = *help;
    EXPECT_NE(
        output.find("It is the FILE --config names, else %APPDATA%\\Orchard\\orchard.ini, and "
                    "holds the settings"),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("XDG"), std::string::npos) << output;
}

} // namespace
