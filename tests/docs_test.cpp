// What the README and the menu entries tell a player, held to the tables the code acts on: the
// window's keys, a pad's buttons and the two programs' names.
#include "hosts/core/gamepad.hpp"
#include "hosts/core/host_keys.hpp"
#include "hosts/core/programs.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A table row's cells, trimmed, with the code's backticks taken away.
std::vector<std::string> cells_of(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t at = 1; at < row.size(); ++at) {
        if (row[at] == '|' && row[at - 1] != '\\') {
            const auto first = cell.find_first_not_of(' ');
            const auto last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            cell.clear();
        } else if (row[at] != '`') {
            cell += row[at];
        }
    }
    return cells;
}

// The rows of the README's table that begins with that header row, each as its cells.
std::vector<std::vector<std::string>> readme_table(const std::string& header) {
    std::vector<std::vector<std::string>> rows;
    bool inside = false;
    for (const std::string& line : lines_of(README_FILE)) {
        if (line == header)
            inside = true;
        else if (inside && line.rfind('|', 0) != 0)
            break;
        else if (inside && line.rfind("|---", 0) != 0)
            rows.push_back(cells_of(line));
    }
    return rows;
}

std::string told(const char* keys) { // "F11, Alt+Enter" as the README says it: "F11 or Alt+Enter"
    std::string text = keys;
    for (auto at = text.find(", "); at != std::string::npos; at = text.find(", "))
        text.replace(at, 2, " or ");
    return text;
}

TEST(Readme, TheWindowsKeysAreTheOnesTheWindowKeeps) {
    std::vector<std::vector<std::string>> told_rows;
    for (const auto& row : readme_table("| Key | Where | What it does |"))
        if (row.size() == 3 && row[1] == "anywhere") told_rows.push_back({row[0], row[2]});
    std::vector<std::vector<std::string>> kept;
    for (const core::HostKeyHelp& key : core::HOST_KEYS_HELP)
        kept.push_back({told(key.keys), key.does});
    EXPECT_EQ(told_rows, kept);
}

// Each button that types a letter is in the pad's table as that letter, doing what the letter's
// own row says it does.
TEST(Readme, APadsButtonsTypeTheLettersTheTableSays) {
    std::map<std::string, std::string> letter_does;
    for (const auto& row : readme_table("| Key | Where | What it does |"))
        if (row.size() == 3 && row[0].size() == 1) letter_does[row[0]] = row[2];
    std::map<std::string, std::string> pad_rows;
    for (const auto& row : readme_table("| On the pad | What it does |"))
        if (row.size() == 2) pad_rows[row[0]] = row[1];
    const std::pair<core::PadButton, const char*> named[] = {
        {core::PadButton::A, "A"},         {core::PadButton::B, "B"},
        {core::PadButton::X, "X"},         {core::PadButton::Y, "Y"},
        {core::PadButton::START, "Start"}, {core::PadButton::BACK, "Back (Select)"},
    };
    for (const auto& [button, name] : named) {
        const auto key = core::pad_letter(button);
        ASSERT_TRUE(key) << name;
        const std::string letter(1, char('a' + (int(*key) - int(pc::KeyName::A))));
        ASSERT_TRUE(pad_rows.count(name)) << name;
        ASSERT_TRUE(letter_does.count(letter)) << letter;
        EXPECT_EQ(pad_rows[name].rfind(letter + ": " + letter_does[letter], 0), 0u)
            << name << ": " << pad_rows[name];
    }
}

// A menu entry names its program as the window's title does, starts it, and is found by the
// window's class (without which a desktop shows no icon for the window).
TEST(MenuEntries, NameStartAndFindTheirProgram) {
    for (const core::ProgramIdentity& program : core::PROGRAMS) {
        std::string id = program.name;
        for (char& c : id)
            if (c == '-') c = '_';
        std::map<std::string, std::string> entry;
        for (const std::string& line :
             lines_of(std::string(DATA_DIR) + "/org.orchard_game." + id + ".desktop"))
            if (const auto equals = line.find('='); equals != std::string::npos)
                entry[line.substr(0, equals)] = line.substr(equals + 1);
        EXPECT_EQ(entry["Name"], program.title);
        EXPECT_EQ(entry["Exec"], program.name);
        EXPECT_EQ(entry["StartupWMClass"], program.window_class);
    }
}

} // namespace
