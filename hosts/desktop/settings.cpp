#include "hosts/desktop/settings.hpp"

#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace desktop {
namespace {

using text::trimmed;
using text::WHITESPACE;
constexpr std::size_t LONGEST_LINE = 199; // a longer line is refused whole, never read in part
constexpr std::size_t WARNINGS_SAID = 10; // of a file's lines that cannot be used; then a count

// The first line of a text, with its line ending: "\n", "\r\n", or "\r" alone, as old Mac
// editors end lines (the last line may have none).
std::string_view first_line_of(std::string_view text) {
    const auto end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return text;
    return text.substr(0, end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
}

// The line ending a line ends with, or "" for none.
std::string_view ending_of(std::string_view line) {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with('\n')) return "\n";
    if (line.ends_with('\r')) return "\r";
    return {};
}

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// What a line is, read without its indentation: comments and blank lines are skipped, "[name]" is
// a section and "name = value" (or "name: value") a setting, and an indented line is never more
// of the value above it. Lines that could be misread are refused: too long, a NUL byte, a line
// that sets nothing.
enum class LineKind { NOTHING, SECTION, SETTING, REFUSED };
struct Line {
    LineKind kind;
    std::string_view name{}; // of a SETTING; of a comment that is a setting commented out
    const char* refusal = nullptr;
    std::string_view meaning{}; // the line without its indentation, its BOM and its ending
};

// Where a search for one of the characters stops: at the first of them, or at a ";" after white
// space, which starts a comment; npos at neither.
std::size_t find_or_comment(std::string_view text, std::string_view characters) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (characters.find(text[i]) != std::string_view::npos) return i;
        if (text[i] == ';' && i > 0 && WHITESPACE.find(text[i - 1]) != std::string_view::npos)
            return i;
    }
    return std::string_view::npos;
}

// The name of a setting commented out (";volume = 100", "# window: 800x600"); empty for none.
std::string_view commented_name(std::string_view comment) {
    comment = trimmed(comment.substr(1));
    const auto end = comment.find_first_of(" \t=:");
    if (end == std::string_view::npos || end == 0) return {};
    const std::string_view rest = trimmed(comment.substr(end));
    return !rest.empty() && (rest[0] == '=' || rest[0] == ':') ? comment.substr(0, end)
                                                               : std::string_view();
}

Line classify(std::string_view line, bool first_line) {
    if (line.size() > LONGEST_LINE) return {LineKind::REFUSED, {}, "the line is too long"};
    if (line.find('\0') != std::string_view::npos)
        return {LineKind::REFUSED, {}, "the line holds a NUL byte"};
    if (first_line && line.substr(0, BOM.size()) == BOM) line.remove_prefix(BOM.size());
    const std::string_view meaning = trimmed(line);
    if (meaning.empty()) return {LineKind::NOTHING};
    if (meaning[0] == ';' || meaning[0] == '#')
        return {LineKind::NOTHING, commented_name(meaning), nullptr, meaning};
    if (meaning[0] == '[') {
        const auto end = find_or_comment(meaning.substr(1), "]");
        if (end == std::string_view::npos || meaning[1 + end] != ']')
            return {LineKind::REFUSED, {}, "not a section (a section is [name])"};
        return {LineKind::SECTION, {}, nullptr, meaning};
    }
    const auto separator = find_or_comment(meaning, "=:");
    if (separator == std::string_view::npos || meaning[separator] == ';' || separator == 0 ||
        trimmed(meaning.substr(0, separator)).empty())
        return {LineKind::REFUSED, {}, "not a setting (a setting is name = value)"};
    return {LineKind::SETTING, trimmed(meaning.substr(0, separator)), nullptr, meaning};
}

// The lines read so far, numbered, and what they said.
struct Reading {
    int line_number = 0;
    bool in_section = false; // a section began ("[]" too)
    Settings* settings;
    std::size_t most;         // warnings kept; the others are counted
    std::size_t left_out = 0; // warnings not kept
    std::vector<SettingsWarning> warnings;
};

void warn(Reading& reading, std::string reason) {
    if (reading.warnings.size() < reading.most)
        reading.warnings.push_back({reading.line_number, std::move(reason)});
    else
        ++reading.left_out;
}

// A setting's value: what follows the "=" or ":" after its name, up to a comment (" ; ..."),
// without the white space around it; a ";" that starts the value is the value's own.
std::string_view value_of(const Line& setting) {
    std::string_view value =
        setting.meaning.substr(setting.meaning.find_first_of("=:", setting.name.size()) + 1);
    value.remove_prefix(std::min(value.size(), value.find_first_not_of(WHITESPACE)));
    return trimmed(value.substr(0, find_or_comment(value, "")));
}

// A section's name: what its brackets hold, up to a comment, as the warning quotes it (its first
// 49 bytes, so that the warning stays one short line).
std::string section_name(std::string_view meaning) {
    const std::string_view inside = meaning.substr(1);
    return std::string(inside.substr(0, std::min<std::size_t>(find_or_comment(inside, "]"), 49)));
}

void apply(Reading& reading, std::string_view name, std::string_view value) {
    const core::SettingRow* row = core::find_setting(name);
    if (!row) return warn(reading, "no setting is called \"" + std::string(name) + "\"");
    if (!row->read(value, *reading.settings))
        warn(reading, std::string(row->name) + " takes " + row->takes + ", not \"" +
                          std::string(value) + "\"; it stays as it was");
}

// The text's own line ending, as its first line ends ("\n" for a text of one line or none).
std::string line_ending_of(std::string_view text) {
    const std::string_view ending = ending_of(first_line_of(text));
    return ending.empty() ? "\n" : std::string(ending);
}

// The whole file, in a string the size of the file: a file of millions of lines costs its size
// once, not the doublings of a growing buffer.
bool read_whole(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = platform::fault_words(platform::last_fault());
        return false;
    }
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    std::string content;
    content.reserve(unknown ? 0 : std::size_t(size));
    std::array<char, 64 * 1024> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        content.append(chunk.data(), std::size_t(in.gcount()));
    if (in.bad()) {
        error = "a read failed";
        return false;
    }
    text = std::move(content);
    return true;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 32);
    return text;
}

// Where the settings are in the part of a file before any section.
struct SettingPlaces {
    std::size_t first_section = 0; // the line the first section begins on (else the line count)
    std::map<std::string, std::size_t> last_line_of;      // by name: the last line setting it
    std::map<std::string, std::size_t> commented_line_of; // by name: its first commented line
};

SettingPlaces places_in(std::string_view text) {
    SettingPlaces places;
    for (std::string_view rest = text; !rest.empty(); ++places.first_section) {
        const std::string_view line = first_line_of(rest);
        rest.remove_prefix(line.size());
        const Line kind = classify(line, places.first_section == 0);
        if (kind.kind == LineKind::SECTION) break;
        if (kind.kind == LineKind::SETTING)
            places.last_line_of[text::lowered(kind.name)] = places.first_section;
        if (kind.kind == LineKind::NOTHING && !kind.name.empty())
            places.commented_line_of.try_emplace(text::lowered(kind.name), places.first_section);
    }
    return places;
}

// The settings changed that no line sets: each after its commented line, else at the end of
// the part before any section.
struct Additions {
    std::string at_end; // the lines, each ending as the file's lines do
    std::map<std::size_t, std::vector<std::string>> after_line; // by line, without line endings
};

Additions additions_for(const std::map<std::string, std::string>& changes,
                        const SettingPlaces& places, const std::string& ending) {
    Additions additions;
    for (const auto& [name, value] : changes) {
        if (places.last_line_of.count(name)) continue;
        const auto commented = places.commented_line_of.find(name);
        if (commented == places.commented_line_of.end())
            additions.at_end += name + " = " + value + ending;
        else
            additions.after_line[commented->second].push_back(name + " = " + value);
    }
    return additions;
}

// Lines put after what is written so far, which they begin a line after.
void append_lines(std::string& out, const std::string& lines, const std::string& ending) {
    if (lines.empty()) return;
    if (!out.empty() && ending_of(out).empty()) out += ending;
    out += lines;
}

// Settings put under a line, ending as that line does (a lone CR before a line that begins with
// LF would make one line ending of the two), or as the file does when it has no ending.
std::string lines_after(std::string_view line, const std::vector<std::string>& settings,
                        const std::string& ending) {
    const std::string_view own = ending_of(line);
    std::string lines;
    for (const std::string& setting : settings)
        lines += setting + (own.empty() ? ending : std::string(own));
    return lines;
}

// Line i of the file written again: the last line setting a changed setting with its new value,
// any other as it was.
void write_line(std::string& out, std::string_view line, std::size_t i, bool after_bom,
                const SettingPlaces& places, const std::map<std::string, std::string>& changes) {
    const Line kind = i < places.first_section ? classify(line, i == 0) : Line{LineKind::NOTHING};
    const auto change =
        kind.kind == LineKind::SETTING ? changes.find(text::lowered(kind.name)) : changes.end();
    if (change == changes.end() || places.last_line_of.find(change->first)->second != i) {
        out += line;
        return;
    }
    if (after_bom) out += BOM;
    out += change->first + " = " + change->second;
    out += ending_of(line);
}

} // namespace

std::vector<SettingsWarning> read_settings(std::string_view text, Settings& settings,
                                           std::size_t most, std::size_t* left_out) {
    Reading reading{0, false, &settings, most, 0, {}};
    std::string section;
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view line = first_line_of(rest);
        rest.remove_prefix(line.size());
        const Line kind = classify(line, reading.line_number++ == 0);
        if (kind.kind == LineKind::REFUSED) warn(reading, kind.refusal);
        if (kind.kind == LineKind::SECTION) {
            reading.in_section = true;
            section = section_name(kind.meaning);
        }
        if (kind.kind != LineKind::SETTING) continue;
        if (reading.in_section)
            warn(reading, "settings belong before any section, not in [" + section + "]");
        else
            apply(reading, kind.name, value_of(kind));
    }
    if (left_out) *left_out = reading.left_out;
    return reading.warnings;
}

std::string rewrite_settings(std::string_view text,
                             const std::map<std::string, std::string>& changes) {
    const SettingPlaces places = places_in(text);
    const std::string ending = line_ending_of(text);
    const Additions additions = additions_for(changes, places, ending);
    const bool bom = text.substr(0, BOM.size()) == BOM;
    std::string out;
    out.reserve(text.size() + additions.at_end.size() + (ending.size() + 64) * changes.size());
    std::size_t i = 0;
    for (std::string_view rest = text; !rest.empty(); ++i) {
        std::string_view line = first_line_of(rest);
        rest.remove_prefix(line.size());
        if (i == places.first_section) {
            if (!additions.at_end.empty() && i == 0 && bom) {
                out += BOM;
                line.remove_prefix(BOM.size());
            }
            append_lines(out, additions.at_end, ending);
        }
        write_line(out, line, i, i == 0 && bom, places, changes);
        if (const auto after = additions.after_line.find(i); after != additions.after_line.end())
            append_lines(out, lines_after(line, after->second, ending), ending);
    }
    if (i == places.first_section) append_lines(out, additions.at_end, ending); // no section
    return out;
}

// Words as comment lines of at most COMMENT_WIDTH characters, each beginning with "; ".
std::string comment_lines(std::string_view words) {
    constexpr std::size_t COMMENT_WIDTH = 96;
    std::string text, line = ";";
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        if (line.size() > 1 && line.size() + 1 + end > COMMENT_WIDTH) {
            text.append(line).append("\n");
            line.assign(1, ';');
        }
        // Appended piece by piece: GCC 12 at -O3 warns of an overlapping copy in "a" + string.
        line.append(" ").append(words.substr(0, end));
        words.remove_prefix(std::min(end + 1, words.size()));
    }
    return text + line + "\n";
}

std::string commented_settings() {
    std::string text =
        "; Orchard's settings. Remove the \";\" before a line to change it; the command line\n"
        "; overrides what is set here (orchard --help lists the options).\n";
    for (const core::SettingRow& row : core::setting_rows()) {
        std::string words = capitalised(row.help) + " (" + row.value_name + ").";
        if (*row.remembered) words.append(" ").append(capitalised(row.remembered)).append(".");
        text.append("\n").append(comment_lines(words));
        const std::string value = row.text(Settings{});
        text +=
            std::string(";") + row.name + " = " + (value.empty() ? row.value_name : value) + "\n";
    }
    return text;
}

std::filesystem::path settings_path() {
    const std::filesystem::path folder = platform::settings_folder();
    return folder.empty() ? folder : settings_file_in(folder);
}

std::filesystem::path settings_file_in(const std::filesystem::path& folder) {
    return folder / platform::OWN_FOLDER / "orchard.ini";
}

SettingsFile load_settings_file(const std::filesystem::path& path, Settings& settings,
                                std::vector<std::string>& messages) {
    SettingsFile file{path, false, {}, {}};
    std::string text; // only while it is read: the save reads the file again
    settings = Settings{};
    if (path.empty()) {
        messages.push_back("no home folder: the settings are not kept");
        return file;
    }
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    std::string why;
    if (status.type() == std::filesystem::file_type::not_found) {
        if (path.has_parent_path() && !platform::make_folders(path.parent_path(), why)) {
            messages.push_back("cannot create " + path.parent_path().string() + ": " + why +
                               "; the settings are not kept");
            return file;
        }
        why = platform::why_not_replaceable(path);
        file.readable = why.empty() && platform::replace_file(path, commented_settings(), why);
        if (!file.readable)
            messages.push_back("cannot create " + path.string() + ": " + why +
                               "; the settings are not kept");
        return file;
    }
    if (error) { // a folder on the way that may not be searched, say
        messages.push_back("cannot read " + path.string() + ": " +
                           platform::fault_words(error.value()));
        return file;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        messages.push_back(path.string() + " is not a file: the default settings are used");
        return file;
    }
    if (!read_whole(path, text, why)) {
        messages.push_back("cannot read " + path.string() + ": " + why);
        return file;
    }
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) { // UTF-16's byte order mark
        messages.push_back(path.string() +
                           " is saved as UTF-16 (Notepad's \"Unicode\"): saved as UTF-8 it is "
                           "read; the default settings are used");
        return file; // nor is it rewritten
    }
    file.readable = true;
    std::size_t left_out = 0;
    for (const SettingsWarning& warning : read_settings(text, settings, WARNINGS_SAID, &left_out))
        messages.push_back(path.string() + ":" + std::to_string(warning.line) + ": " +
                           warning.reason);
    if (left_out > 0)
        messages.push_back(path.string() + ": " + std::to_string(left_out) + " more line" +
                           (left_out == 1 ? "" : "s") + " could not be used");
    file.read = settings;
    file.read_only = platform::why_not_replaceable(path);
    if (!file.read_only.empty())
        messages.push_back(path.string() + ": " + file.read_only +
                           ": what you change while playing is not remembered");
    return file;
}

SaveOutcome save_settings(const SettingsFile& file,
                          const std::map<std::string, std::string>& changes) {
    if (changes.empty()) return {true, {}};
    const std::string path = file.path.string(), not_saved = "the settings are not saved in ";
    std::error_code error;
    const auto status = std::filesystem::status(file.path, error);
    if (status.type() == std::filesystem::file_type::not_found) // or never made (said at start)
        return {false, file.readable
                           ? path + " was removed while the game ran: the settings are not saved"
                           : ""};
    if (error) // a folder on the way that may no longer be searched, say
        return {false, file.readable
                           ? not_saved + path + ": " + platform::fault_words(error.value())
                           : ""};
    if (status.type() != std::filesystem::file_type::regular)
        return {false, path + " is not a file: the settings are not saved"};
    if (!file.readable) return {false, {}}; // said at start
    if (const std::string why = platform::why_not_replaceable(file.path); !why.empty())
        return {false, why == file.read_only ? "" : not_saved + path + ": " + why};
    // Another copy of the program saving the file (two quitting at once) waits until this one
    // has, then reads what this one saved: neither's change replaces the other's unsaid.
    const platform::UpdateLock lock(file.path);
    // The file as it is now, read as it was at start; one that changes while it is read is
    // being written by someone else.
    const platform::FileStamp read_from = platform::stamp_of(file.path);
    std::string now_text, why;
    if (!read_whole(file.path, now_text, why)) return {false, not_saved + path + ": " + why};
    if (!(platform::stamp_of(file.path) == read_from))
        return {false, not_saved + path + ": the file was written meanwhile"};
    Settings now;
    read_settings(now_text, now, 0);
    std::map<std::string, std::string> kept;
    std::string players;
    for (const auto& [name, value] : changes) {
        const core::SettingRow* row = core::find_setting(name);
        if (row && row->text(now) != row->text(file.read))
            players += (players.empty() ? "" : ", ") + name;
        else
            kept.emplace(name, value);
    }
    const std::string text = rewrite_settings(now_text, kept);
    if (text != now_text && !platform::replace_file(file.path, text, why, &read_from))
        return {false, not_saved + path + ": " + why};
    if (!players.empty())
        return {kept.size() > 0,
                path + ": " + players + " changed in the file while the game ran: that is kept"};
    return {true, {}};
}

} // namespace desktop
