#include "hosts/desktop/settings.hpp"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {
namespace {

constexpr std::string_view WHITESPACE = " \t\r\n\f\v";
constexpr std::size_t LONGEST_LINE = 199; // what inih reads of a line; a longer one is refused

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(WHITESPACE) - first + 1);
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// Numbers are read the same in every locale.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The lines of a text, each with its line ending; the last may have none.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// What a line is to inih, which reads a line of up to 199 bytes, skips comments and blank lines,
// takes an indented line after a setting as more of that setting's value, and a line
// "name = value" (or "name: value") as a setting.
enum class LineKind { NOTHING, SECTION, SETTING, CONTINUATION, REFUSED };
struct Line {
    LineKind kind;
    std::string_view name{}; // of a SETTING
    const char* refusal = nullptr;
};

// Where inih's search for one of the characters stops: at the first of them, or at a ";" after
// white space, which starts a comment; npos at neither.
std::size_t find_or_comment(std::string_view text, std::string_view characters) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (characters.find(text[i]) != std::string_view::npos) return i;
        if (text[i] == ';' && i > 0 && WHITESPACE.find(text[i - 1]) != std::string_view::npos)
            return i;
    }
    return std::string_view::npos;
}

Line classify(std::string_view line, bool first_line, bool after_a_setting) {
    if (line.size() > LONGEST_LINE) return {LineKind::REFUSED, {}, "the line is too long"};
    if (line.find('\0') != std::string_view::npos)
        return {LineKind::REFUSED, {}, "the line holds a NUL byte"};
    if (first_line && line.substr(0, BOM.size()) == BOM) line.remove_prefix(BOM.size());
    const std::string_view meaning = trimmed(line);
    if (meaning.empty() || meaning[0] == ';' || meaning[0] == '#') return {LineKind::NOTHING};
    if (after_a_setting && WHITESPACE.find(line[0]) != std::string_view::npos)
        return {LineKind::CONTINUATION};
    if (meaning[0] == '[') {
        const auto end = find_or_comment(meaning.substr(1), "]");
        if (end == std::string_view::npos || meaning[1 + end] != ']')
            return {LineKind::REFUSED, {}, "not a section (a section is [name])"};
        return {LineKind::SECTION};
    }
    const auto separator = find_or_comment(meaning, "=:");
    if (separator == std::string_view::npos || meaning[separator] == ';' || separator == 0 ||
        trimmed(meaning.substr(0, separator)).empty())
        return {LineKind::REFUSED, {}, "not a setting (a setting is name = value)"};
    return {LineKind::SETTING, trimmed(meaning.substr(0, separator))};
}

// Each line of a text with what it is, as inih will read it.
std::vector<Line> classify_all(const std::vector<std::string_view>& lines) {
    std::vector<Line> kinds;
    bool after_a_setting = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        kinds.push_back(classify(lines[i], i == 0, after_a_setting));
        if (kinds.back().kind == LineKind::SETTING) after_a_setting = true;
        if (kinds.back().kind == LineKind::SECTION) after_a_setting = false;
    }
    return kinds;
}

// inih with a line reader of our own, which numbers the lines and gives inih a blank line for
// each it would misread: a line longer than it reads, a NUL byte, a line that sets nothing.
struct Reading {
    std::vector<std::string_view> lines;
    std::vector<Line> kinds;
    std::size_t next = 0;
    int line_number = 0;
    bool in_section = false; // a section began ("[]" too, which inih names "")
    Settings* settings;
    std::vector<SettingsWarning> warnings;
};

void warn(Reading& reading, std::string reason) {
    reading.warnings.push_back({reading.line_number, std::move(reason)});
}

char* next_line(char* buffer, int size, void* stream) {
    auto& reading = *static_cast<Reading*>(stream);
    if (reading.next == reading.lines.size()) return nullptr;
    const std::size_t index = reading.next++;
    ++reading.line_number;
    std::string_view given = reading.lines[index];
    if (reading.kinds[index].kind == LineKind::SECTION) reading.in_section = true;
    if (const Line& kind = reading.kinds[index]; kind.kind == LineKind::REFUSED) {
        warn(reading, kind.refusal);
        given = "\n";
    }
    const std::size_t length = std::min(given.size(), std::size_t(size - 1));
    std::memcpy(buffer, given.data(), length);
    buffer[length] = '\0';
    return buffer;
}

void apply(Reading& reading, std::string_view name, std::string_view value) {
    Settings& s = *reading.settings;
    const auto bad = [&](const char* takes) {
        warn(reading, std::string(name) + " takes " + takes + ", not \"" + std::string(value) +
                          "\"; the default stays");
    };
    if (name == "fullscreen" || name == "mute" || name == "pause-when-inactive") {
        const std::optional<bool> on = switch_from(value);
        if (!on) return bad("true or false");
        (name == "fullscreen" ? s.fullscreen
         : name == "mute"     ? s.mute
                              : s.pause_when_inactive) = *on;
    } else if (name == "window") {
        const std::optional<WindowSize> size = window_size_from(value);
        if (!size) return bad("WIDTHxHEIGHT, at least 320x240");
        s.window = *size;
    } else if (name == "scale") {
        const std::optional<Scaling> scaling = scaling_from(value);
        if (!scaling) return bad("sharp or integer");
        s.scale = *scaling;
    } else if (name == "volume") {
        const std::optional<int> volume = volume_from(value);
        if (!volume) return bad("a whole number from 0 to 100");
        s.volume = *volume;
    } else if (name == "pictures") {
        std::error_code error;
        if (!std::filesystem::is_directory(std::string(value), error)) return bad("a folder");
        s.pictures = value;
    } else {
        warn(reading, "no setting is called \"" + std::string(name) + "\"");
    }
}

int handle(void* user, const char* section, const char* name, const char* value) {
    auto& reading = *static_cast<Reading*>(user);
    if (reading.in_section)
        warn(reading, std::string("settings belong before any section, not in [") + section + "]");
    else
        apply(reading, name, value);
    return 1; // go on: every line is looked at
}

std::string line_ending_of(std::string_view text) {
    const auto end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

bool read_whole(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf(); // fails, harmlessly, on an empty file
    if (in.bad()) {
        error = "a read failed";
        return false;
    }
    text = content.str();
    return true;
}

} // namespace

std::optional<WindowSize> window_size_from(std::string_view text) {
    text = trimmed(text);
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = whole_number(text.substr(0, x)),
                             height = whole_number(text.substr(x + 1));
    if (!width || !height || *width < SMALLEST_WINDOW.width || *height < SMALLEST_WINDOW.height ||
        *width > 16384 || *height > 16384)
        return std::nullopt;
    return WindowSize{*width, *height};
}

std::optional<bool> switch_from(std::string_view text) {
    const std::string word = lower(trimmed(text));
    if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
    if (word == "false" || word == "no" || word == "off" || word == "0") return false;
    return std::nullopt;
}

std::optional<Scaling> scaling_from(std::string_view text) {
    const std::string word = lower(trimmed(text));
    if (word == "sharp") return Scaling::SHARP;
    if (word == "integer") return Scaling::INTEGER;
    return std::nullopt;
}

std::optional<int> volume_from(std::string_view text) {
    const std::optional<int> volume = whole_number(trimmed(text));
    if (!volume || *volume < 0 || *volume > 100) return std::nullopt;
    return volume;
}

std::string window_size_text(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string switch_text(bool on) {
    return on ? "true" : "false";
}

std::vector<SettingsWarning> read_settings(std::string_view text, Settings& settings) {
    const std::vector<std::string_view> lines = lines_of(text);
    Reading reading{lines, classify_all(lines), 0, 0, false, &settings, {}};
    ini_parse_stream(&next_line, &reading, &handle, &reading);
    return reading.warnings;
}

std::string rewrite_settings(std::string_view text,
                             const std::map<std::string, std::string>& changes) {
    const std::vector<std::string_view> lines = lines_of(text);
    const std::vector<Line> kinds = classify_all(lines);
    // New settings go at the end of the part before any section.
    std::size_t first_section = lines.size();
    std::map<std::string, std::size_t, std::less<>> last_line_of;
    for (std::size_t i = 0; i < lines.size() && first_section == lines.size(); ++i) {
        if (kinds[i].kind == LineKind::SECTION) first_section = i;
        if (kinds[i].kind == LineKind::SETTING) last_line_of[std::string(kinds[i].name)] = i;
    }
    const std::string ending = line_ending_of(text);
    std::string added;
    for (const auto& [name, value] : changes)
        if (!last_line_of.count(name)) added += name + " = " + value + ending;
    const bool bom = text.substr(0, BOM.size()) == BOM;

    std::string out;
    bool dropping_continuations = false; // of a setting rewritten: they were part of its value
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        if (i == first_section && !added.empty()) {
            if (i == 0 && bom) out += BOM;
            if (!out.empty() && out.back() != '\n') out += ending;
            out += added;
        }
        if (i == lines.size()) break;
        std::string_view line = lines[i];
        if (i == first_section && !added.empty()) {
            if (i == 0 && bom) line.remove_prefix(BOM.size());
            // After the new settings an indented section header would read as more of their
            // value: it loses its indentation and stays a section.
            line.remove_prefix(std::min(line.find_first_not_of(WHITESPACE), line.size()));
        }
        const Line& kind = kinds[i];
        if (kind.kind == LineKind::CONTINUATION && dropping_continuations) continue;
        if (kind.kind == LineKind::SETTING || kind.kind == LineKind::SECTION)
            dropping_continuations = false;
        const auto change = kind.kind == LineKind::SETTING && i < first_section
                                ? changes.find(std::string(kind.name))
                                : changes.end();
        if (change == changes.end() || last_line_of.find(change->first)->second != i) {
            out += line;
            continue;
        }
        const std::string_view kept_ending =
            line.size() >= 2 && line.substr(line.size() - 2) == "\r\n" ? "\r\n"
            : !line.empty() && line.back() == '\n'                     ? "\n"
                                                                       : "";
        if (i == 0 && bom) out += BOM;
        out += change->first + " = " + change->second;
        out += kept_ending;
        dropping_continuations = true;
    }
    return out;
}

std::string commented_settings() {
    return "; Orchard's settings. Remove the \";\" before a line to change it; the command line\n"
           "; overrides what is set here (orchard --help lists the options).\n"
           "\n"
           "; Start in full screen (true or false). Remembered when F11 or Alt+Enter changes it.\n"
           ";fullscreen = false\n"
           "; The window's size, WIDTHxHEIGHT. Remembered when you resize the window.\n"
           ";window = 960x720\n"
           "; sharp: fill the window, each pixel a crisp block; integer: whole multiples only.\n"
           ";scale = sharp\n"
           "; The catch tone's volume, 0 to 100.\n"
           ";volume = 100\n"
           "; Start with the sound off (Ctrl+F12 turns it on and off while playing).\n"
           ";mute = false\n"
           "; The folder of the five pictures, when they are not found by themselves.\n"
           ";pictures = /usr/share/orchard\n"
           "; Pause while the window does not have the keyboard (true or false).\n"
           ";pause-when-inactive = true\n";
}

std::filesystem::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

std::filesystem::path settings_path() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
        config = xdg;
    else if (const std::filesystem::path home = home_folder(); !home.empty())
        config = home / ".config";
    else
        return {};
    return config / "orchard" / "orchard.ini";
}

SettingsFile load_settings_file(const std::filesystem::path& path, Settings& settings,
                                std::vector<std::string>& messages) {
    SettingsFile file{path, false, {}};
    if (path.empty()) {
        messages.push_back("no home folder: the settings are not kept");
        return file;
    }
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        std::filesystem::create_directories(path.parent_path(), error);
        file.text = commented_settings();
        std::string why;
        file.readable = save_settings_changes(file, {}, why);
        if (!file.readable) messages.push_back("cannot create " + path.string() + ": " + why);
        return file;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        messages.push_back(path.string() + " is not a file: the default settings are used");
        return file;
    }
    std::string why;
    if (!read_whole(path, file.text, why)) {
        messages.push_back("cannot read " + path.string() + ": " + why);
        return file;
    }
    file.readable = true;
    for (const SettingsWarning& warning : read_settings(file.text, settings))
        messages.push_back(path.string() + ":" + std::to_string(warning.line) + ": " +
                           warning.reason);
    return file;
}

bool save_settings_changes(const SettingsFile& file,
                           const std::map<std::string, std::string>& changes, std::string& error) {
    std::error_code ec;
    // A link is followed: the file it points to is the one replaced, the link stays.
    std::filesystem::path target = file.path;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        const std::filesystem::path to = std::filesystem::read_symlink(target, ec);
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    const std::string text = rewrite_settings(file.text, changes);
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644;
    bool written = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += std::size_t(n);
    }
    written = written && ::fsync(fd) == 0;
    const int saved_errno = errno;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = std::strerror(written ? errno : saved_errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace desktop
