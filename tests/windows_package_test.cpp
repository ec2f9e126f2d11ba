// What the Windows ZIP and MSI tell a player, held to the tables the code acts on: the README's
// window keys and every setting, with its values, its default and its help; the Start menu's
// entries, named as the windows are.
#include "hosts/core/host_keys.hpp"
#include "hosts/core/programs.hpp"
#include "hosts/core/settings_table.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readme_lines() {
    std::ifstream in(WINDOWS_README_FILE);
    EXPECT_TRUE(in) << WINDOWS_README_FILE;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The indented lines after the one that introduces them (and the blank line after it), up to
// the next blank line.
std::vector<std::string> block_after(const std::string& introduction) {
    const std::vector<std::string> lines = readme_lines();
    std::vector<std::string> block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != introduction) continue;
        for (std::size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j)
            block.push_back(lines[j]);
    }
    return block;
}

TEST(WindowsReadme, TheWindowsKeysAreTheOnesTheWindowKeeps) {
    std::vector<std::string> kept;
    for (const core::HostKeyHelp& key : core::HOST_KEYS_HELP) {
        std::string keys = key.keys; // "F11, Alt+Enter" told as "F11 or Alt+Enter"
        for (auto at = keys.find(", "); at != std::string::npos; at = keys.find(", "))
            keys.replace(at, 2, " or ");
        kept.push_back("  " + keys + std::string(21 - keys.size(), ' ') + key.does);
    }
    EXPECT_EQ(block_after("Keys of the window, anywhere (the game never sees them):"), kept);
}

// Each setting as "  name = VALUES   (default D)", then its help, the words wrapped on lines
// indented by six spaces.
TEST(WindowsReadme, TheSettingsAreTheOnesTheGameReads) {
    std::vector<std::string> told;
    for (const std::string& line : block_after("only (--volume 40, --mute, --fullscreen=false):")) {
        if (line.rfind("      ", 0) == 0)
            told.back() += (told.back().back() == ':' ? "\n" : " ") + line.substr(6);
        else
            told.push_back(line + ":");
    }
    std::vector<std::string> table;
    for (const core::SettingRow& row : core::setting_rows())
        table.push_back("  " + std::string(row.name) + " = " + row.value_name + "   (default " +
                        core::default_words(row) + "):\n" + row.help);
    EXPECT_EQ(told, table);
}

// Each program's Start menu entry has the title its window has, and starts it.
TEST(WindowsPackage, TheStartMenuNamesEachProgramAsItsWindowDoes) {
    std::ifstream in(WINDOWS_PACKAGE_FILE);
    ASSERT_TRUE(in) << WINDOWS_PACKAGE_FILE;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto attribute = [](const std::string& element, const std::string& name) {
        const auto start = element.find(" " + name + "=\"");
        if (start == std::string::npos) return std::string();
        const auto from = start + name.size() + 3;
        return element.substr(from, element.find('"', from) - from);
    };
    std::map<std::string, std::string> entries; // the program's file, and the entry's name
    for (auto at = text.find("<Shortcut "); at != std::string::npos;
         at = text.find("<Shortcut ", at + 1)) {
        const std::string element = text.substr(at, text.find("/>", at) - at);
        entries[attribute(element, "Target")] = attribute(element, "Name");
    }
    std::map<std::string, std::string> programs;
    for (const core::ProgramIdentity& program : core::PROGRAMS)
        programs["[INSTALLFOLDER]" + std::string(program.name) + ".exe"] = program.title;
    EXPECT_EQ(entries, programs);
}

} // namespace
