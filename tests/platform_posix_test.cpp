// A file replaced in one step, watched at the system's calls: this program's own fsync and
// rename stand in front of the C library's, note each call and hand it on, so a test sees the
// order of the flushes and the rename, and may step in between them: as a kill does, or a
// player's editor writing the file just then.
#include "hosts/desktop/settings.hpp"
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> calls;
std::function<void()> on_file_flush, before_rename;

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    struct stat status {};
    ::fstat(fd, &status);
    calls.push_back(S_ISDIR(status.st_mode) ? "flush folder " + std::to_string(status.st_ino)
                                            : "flush file");
    if (!S_ISDIR(status.st_mode) && on_file_flush) on_file_flush();
    return real<int (*)(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (before_rename) before_rename();
    calls.push_back("rename to " + std::filesystem::path(to).filename().string());
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

namespace {

using fixture::contents;

std::vector<std::string> temporaries_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".orchard.ini.", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

struct Watched : ::testing::Test {
    fixture::ScratchDirectory directory;
    std::filesystem::path path = directory.path() / "orchard.ini";
    void SetUp() override {
        std::ofstream(path) << "mute = true\n";
        calls.clear();
    }
    void TearDown() override { on_file_flush = before_rename = nullptr; }
};

TEST_F(Watched, TheNewTextIsOnTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    std::string error;
    ASSERT_TRUE(platform::replace_file(path, "volume = 5\n", error)) << error;
    struct stat folder {};
    ::stat(directory.path().c_str(), &folder);
    EXPECT_EQ(calls, (std::vector<std::string>{"flush file", "rename to orchard.ini",
                                               "flush folder " + std::to_string(folder.st_ino)}));
    EXPECT_EQ(contents(path), "volume = 5\n");
}

// Runs the save in a child process, which `between` stops between writing and renaming.
pid_t save_in_a_child(const std::filesystem::path& path, std::function<void()> between) {
    const pid_t child = ::fork();
    if (child == 0) {
        before_rename = std::move(between);
        std::string error;
        ::_exit(platform::replace_file(path, "volume = 1\n", error) ? 0 : 1);
    }
    return child;
}

int exit_code_of(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(Watched, AKillBetweenWritingAndRenamingLeavesATemporaryFileTheNextSaveRemoves) {
    EXPECT_EQ(exit_code_of(save_in_a_child(path, [] { ::raise(SIGKILL); })), -SIGKILL);
    EXPECT_EQ(contents(path), "mute = true\n");
    ASSERT_EQ(temporaries_in(directory.path()).size(), 1u);
    EXPECT_EQ(temporaries_in(directory.path())[0].size(),
              std::string(".orchard.ini.XXXXXX").size());
    std::string error;
    ASSERT_TRUE(platform::replace_file(path, "volume = 5\n", error)) << error;
    EXPECT_EQ(temporaries_in(directory.path()), std::vector<std::string>{});
    EXPECT_EQ(contents(path), "volume = 5\n");
}

TEST_F(Watched, ASaveGoingOnMeanwhileKeepsItsTemporaryFile) {
    int ready[2], go_on[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go_on), 0);
    const pid_t child = save_in_a_child(path, [&] {
        char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1 || ::read(go_on[0], &byte, 1) != 1) ::_exit(2);
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1); // the child has written, and not yet renamed
    std::string error;
    EXPECT_TRUE(platform::replace_file(path, "volume = 5\n", error)) << error;
    EXPECT_EQ(temporaries_in(directory.path()).size(), 1u); // the child's
    ASSERT_EQ(::write(go_on[1], &byte, 1), 1);
    EXPECT_EQ(exit_code_of(child), 0);
    EXPECT_EQ(contents(path), "volume = 1\n");
    EXPECT_EQ(temporaries_in(directory.path()), std::vector<std::string>{});
    for (const int fd : {ready[0], ready[1], go_on[0], go_on[1]}) ::close(fd);
}

// A folder of files that each get a new name (the games kept): what a killed save left goes
// once it is stale, and a save going on meanwhile keeps its own, however old it seems.
TEST_F(Watched, StaleTemporariesOfNewFilesGoAndOnesHeldStay) {
    const auto left = [&](const std::string& name) {
        const std::filesystem::path file = directory.path() / name;
        std::ofstream(file) << "half";
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(1));
        return file;
    };
    left(".game-1.orchard-replay.aaaaaa");
    const std::filesystem::path held = left(".game-2.orchard-replay.bbbbbb");
    left(".other-1.orchard-replay.cccccc");
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0); // as a save holds its own
    platform::remove_stale_temporaries(
        directory.path(), [](const std::string& name) { return name.rfind("game-", 0) == 0; });
    ::close(holder);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".game-2.orchard-replay.bbbbbb",
                                               ".other-1.orchard-replay.cccccc", "orchard.ini"}));
}

// The player's editor saves the file just as the game does: the player's text stays, and one
// line says the game's was not saved.
TEST_F(Watched, AFileThePlayerWritesWhileTheGameSavesIsLeftAsItIs) {
    desktop::Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
    on_file_flush = [&] {
        on_file_flush = nullptr;
        std::ofstream(path, std::ios::app) << "volume = 20\n";
    };
    const desktop::SaveOutcome outcome = desktop::save_settings(file, {{"window", "700x500"}});
    EXPECT_FALSE(outcome.saved);
    EXPECT_NE(outcome.message.find("the settings are not saved in " + path.string()),
              std::string::npos)
        << outcome.message;
    EXPECT_EQ(std::count(outcome.message.begin(), outcome.message.end(), '\n'), 0);
    EXPECT_EQ(contents(path), "mute = true\nvolume = 20\n");
    EXPECT_EQ(temporaries_in(directory.path()), std::vector<std::string>{});
}

} // namespace
