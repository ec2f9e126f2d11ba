#include "fuzz/settings_harness.hpp"

#include "hosts/desktop/settings.hpp"

#include <map>

namespace fuzz {

bool settings_round_trip(std::string_view text, std::string& failure) {
    desktop::Settings before;
    desktop::read_settings(text, before);
    const std::map<std::string, std::string> changes{{"window", "1234x567"},
                                                     {"fullscreen", "true"}};
    const std::string rewritten = desktop::rewrite_settings(text, changes);
    desktop::Settings after;
    desktop::read_settings(rewritten, after);
    if (after.window != desktop::WindowSize{1234, 567} || !after.fullscreen) {
        failure = "the remembered settings do not read back";
        return false;
    }
    // Everything else reads as it did.
    desktop::Settings expected = before;
    expected.window = after.window;
    expected.fullscreen = after.fullscreen;
    if (!(after == expected)) {
        failure = "another setting changed";
        return false;
    }
    if (desktop::rewrite_settings(rewritten, changes) != rewritten) {
        failure = "writing the same settings again changed the file";
        return false;
    }
    if (desktop::rewrite_settings(text, {}) != text) {
        failure = "writing no change changed the file";
        return false;
    }
    return true;
}

} // namespace fuzz
