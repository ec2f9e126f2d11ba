#include "fuzz/settings_harness.hpp"

#include "hosts/desktop/settings.hpp"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace fuzz {
namespace {

// The text's lines without their endings, the first without its byte order mark.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) { // "\n", "\r\n" and "\r" alone each end a line
        const auto end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return lines;
}

constexpr std::string_view WHITESPACE = " \t\r\n\f\v";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(WHITESPACE) - first + 1);
}

// Whether the line sets one of the settings the round trip remembers ("  Window = 1x1").
bool sets_a_remembered_setting(std::string_view line) {
    const auto separator = line.find_first_of("=:");
    if (separator == std::string_view::npos) return false;
    std::string name(trimmed(line.substr(0, separator)));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name == "window" || name == "fullscreen";
}

// Every line of the text, but those that set a remembered setting, is in the rewritten text,
// in the same order: no line the player wrote is ever deleted.
bool every_line_kept(std::string_view text, std::string_view rewritten) {
    const std::vector<std::string_view> before = lines_of(text), after = lines_of(rewritten);
    std::size_t next = 0;
    for (const std::string_view line : before) {
        if (sets_a_remembered_setting(line)) continue;
        while (next < after.size() && after[next] != line) ++next;
        if (next == after.size()) return false;
        ++next;
    }
    return true;
}

} // namespace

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
    if (!every_line_kept(text, rewritten)) {
        failure = "a line that set no remembered setting was lost";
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
