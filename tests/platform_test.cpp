// A file replaced in one step, as the player's other programs see it on every system: the new
// text whole, byte for byte, with nothing left beside it; or, where it cannot be done, the old
// file as it was and the reason in words.
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"
#include "support/system.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using fixture::contents;

std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Replaced : ::testing::Test {
    fixture::ScratchDirectory directory;
    std::filesystem::path path = directory.path() / "orchard.ini";
    const std::vector<std::string> only_the_file{"orchard.ini"};
};

struct TextCase {
    const char* name;
    std::optional<std::string> before; // none: no file yet
    std::string text;
};

TEST_F(Replaced, TheNewTextTakesTheOldOnesPlaceByteForByte) {
    const std::vector<TextCase> cases{
        {"a new file", std::nullopt, "volume = 5\n"},
        {"as long", "volume = 1\n", "volume = 5\n"},
        {"shorter", "volume = 100\nmute = true\n", "mute = false\n"},
        {"emptied", "mute = true\n", ""},
        {"bytes a text mode would change", "mute = true\n", std::string("a\r\nb\n\x1A\0c", 8)},
        {"more than a write takes at once", "mute = true\n", std::string((1 << 20) + 1, 'x')},
    };
    for (const TextCase& c : cases) {
        std::filesystem::remove(path);
        if (c.before) std::ofstream(path, std::ios::binary) << *c.before;
        const platform::FileStamp before = platform::stamp_of(path);
        std::string error;
        ASSERT_TRUE(platform::replace_file(path, c.text, error)) << c.name << ": " << error;
        EXPECT_TRUE(contents(path) == c.text) << c.name; // not printed: some are a megabyte
        EXPECT_FALSE(platform::stamp_of(path) == before) << c.name;
        EXPECT_EQ(files_in(directory.path()), only_the_file) << c.name;
    }
}

// A program that has the file open meanwhile (an editor, a backup) reads the old text whole. On
// Linux the name then leads to the new file; Windows keeps in place a file that a program holds
// open without letting it be removed (as the C library's streams hold theirs), and the save
// says it could not be done.
TEST_F(Replaced, AProgramReadingTheFileMeanwhileReadsTheOldTextWhole) {
    const std::string old_text = "mute = true\n" + std::string(100'000, ';') + "\n";
    std::ofstream(path, std::ios::binary) << old_text;
    std::ifstream reader(path, std::ios::binary);
    const char first = char(reader.get()); // open, and reading
    std::string error;
    const bool replaced = platform::replace_file(path, "volume = 5\n", error);
    const std::string rest{std::istreambuf_iterator<char>(reader), {}};
    reader.close();
    EXPECT_TRUE(first + rest == old_text);
    if (fixture::open_files_replaceable()) {
        EXPECT_TRUE(replaced) << error;
        EXPECT_EQ(contents(path), "volume = 5\n");
    } else {
        EXPECT_FALSE(replaced);
        EXPECT_EQ(error, "permission denied");
        EXPECT_TRUE(contents(path) == old_text);
    }
    EXPECT_EQ(files_in(directory.path()), only_the_file);
}

// The player's editor wrote the file after the game read it: the save leaves the player's text,
// and says so; with the file's stamp as it is now, it goes ahead.
TEST_F(Replaced, AFileWrittenSinceItsStampWasTakenIsLeftAsItIs) {
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    const platform::FileStamp read = platform::stamp_of(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << "volume = 20\n";
    std::string error;
    EXPECT_FALSE(platform::replace_file(path, "window = 700x500\n", error, &read));
    EXPECT_EQ(error, "the file was written meanwhile");
    EXPECT_EQ(contents(path), "mute = true\nvolume = 20\n");
    EXPECT_EQ(files_in(directory.path()), only_the_file);
    const platform::FileStamp now = platform::stamp_of(path);
    EXPECT_TRUE(platform::replace_file(path, "window = 700x500\n", error, &now)) << error;
    EXPECT_EQ(contents(path), "window = 700x500\n");
}

// A new file is written whole under its name, or not at all when a file has that name: the
// file there stays as it was, and nothing is left beside it.
TEST_F(Replaced, ANewFileNeverTakesAFilesName) {
    std::string error;
    EXPECT_EQ(platform::write_new_file(path, "volume = 5\n", error), platform::NewFile::WRITTEN)
        << error;
    EXPECT_EQ(contents(path), "volume = 5\n");
    EXPECT_EQ(platform::write_new_file(path, "volume = 9\n", error), platform::NewFile::NAME_TAKEN);
    EXPECT_EQ(contents(path), "volume = 5\n");
    EXPECT_EQ(files_in(directory.path()), only_the_file);
    EXPECT_EQ(platform::write_new_file(directory.path() / "none" / "orchard.ini", "", error),
              platform::NewFile::FAILED);
    EXPECT_EQ(error, "no such file or folder");
}

// A second lock of a file waits until the first lets go, also when the file was replaced
// meanwhile: it is then the new file's lock, which a third waits for in turn.
TEST_F(Replaced, ALockOfTheFileWaitsForTheOneHeld) {
    using namespace std::chrono_literals;
    std::ofstream(path, std::ios::binary) << "mute = true\n";
    auto first = std::make_unique<platform::UpdateLock>(path);
    std::promise<void> second_holds, second_let_go;
    auto second = std::async(std::launch::async, [&] {
        const platform::UpdateLock lock(path);
        second_holds.set_value();
        second_let_go.get_future().wait();
    });
    auto held = second_holds.get_future();
    EXPECT_EQ(held.wait_for(300ms), std::future_status::timeout) << "not while the first holds";
    std::string error;
    ASSERT_TRUE(platform::replace_file(path, "volume = 5\n", error)) << error;
    first.reset();
    held.wait();
    // The second holds the new file's lock now: a third waits for it.
    auto third = std::async(std::launch::async, [&] { const platform::UpdateLock lock(path); });
    EXPECT_EQ(third.wait_for(300ms), std::future_status::timeout) << "not while the second holds";
    second_let_go.set_value();
    second.get();
    third.get();
    EXPECT_EQ(contents(path), "volume = 5\n");
}

} // namespace
