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
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// A copy of the program saving its change in a child process, stopped between its check that no
// one wrote the file and its rename until told to go on.
struct StoppedSave {
    int ready[2] = {-1, -1}, go_on[2] = {-1, -1};
    pid_t child = -1;
    StoppedSave(const desktop::SettingsFile& file,
                const std::map<std::string, std::string>& change) {
        if (::pipe(ready) != 0 || ::pipe(go_on) != 0) return;
        child = ::fork();
        if (child != 0) { // the child's ends: a child that ends without stopping is heard
            ::close(ready[1]);
            ::close(go_on[0]);
            ready[1] = go_on[0] = -1;
            return;
        }
        before_rename = [this] {
            char byte = 'r';
            if (::write(ready[1], &byte, 1) != 1 || ::read(go_on[0], &byte, 1) != 1) ::_exit(2);
        };
        ::_exit(desktop::save_settings(file, change).saved ? 0 : 1);
    }
    ~StoppedSave() {
        for (const int fd : {ready[0], ready[1], go_on[0], go_on[1]})
            if (fd >= 0) ::close(fd);
        if (child > 0) exit_code_of(child); // ended if it had not been
    }
    StoppedSave(const StoppedSave&) = delete;
    StoppedSave& operator=(const StoppedSave&) = delete;
    bool stopped() const {
        char byte = 0;
        return ::read(ready[0], &byte, 1) == 1;
    }
    int go_on_to_its_end() {
        const char byte = 'g';
        if (::write(go_on[1], &byte, 1) != 1) return -1;
        const int code = exit_code_of(child);
        child = -1;
        return code;
    }
};

// Whether the process waits for a lock of a file, as the system lists the locks held and waited
// for (Linux's /proc/locks: "1: -> FLOCK  ADVISORY  WRITE PID ...").
bool waits_for_a_lock(pid_t process) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, arrow, kind, advisory, access;
        pid_t holder = 0;
        if (words >> number >> arrow >> kind >> advisory >> access >> holder && arrow == "->" &&
            holder == process)
            return true;
    }
    return false;
}

// Copies of the program that quit at once, each after changing a setting: each saves in turn,
// none while another is between its check that no one wrote the file and its rename, and each
// over what the one before saved. No change is lost without a word.
struct CopiesCase {
    const char* name;
    std::map<std::string, std::string> first, second, last;
    const char* file_after;
    const char* last_says; // "" for nothing; PATH stands for the file's
};
void PrintTo(const CopiesCase& c, std::ostream* out) {
    *out << c.name;
}

class SavingAtOnce : public Watched, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(SavingAtOnce, EachKeepsItsChangeOrSaysWhyNot) {
    const CopiesCase& c = GetParam();
    desktop::Settings settings;
    std::vector<std::string> messages;
    const desktop::SettingsFile first = desktop::load_settings_file(path, settings, messages),
                                second = desktop::load_settings_file(path, settings, messages),
                                last = desktop::load_settings_file(path, settings, messages);
    StoppedSave first_save(first, c.first);
    ASSERT_TRUE(first_save.stopped());
    StoppedSave second_save(second, c.second);
    // The second waits for the first, on the file the first's rename takes the place of.
    for (int tenths = 0; !waits_for_a_lock(second_save.child); ++tenths) {
        ASSERT_LT(tenths, 100) << "the second copy's save never waited for the first's";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(first_save.go_on_to_its_end(), 0);
    ASSERT_TRUE(second_save.stopped()); // the file the first saved is the second's now
    auto saving =
        std::async(std::launch::async, [&] { return desktop::save_settings(last, c.last); });
    // However long it is given, the last does not save while the second does.
    EXPECT_EQ(saving.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    ASSERT_EQ(second_save.go_on_to_its_end(), 0);
    const desktop::SaveOutcome outcome = saving.get();
    std::string says = c.last_says;
    if (const auto at = says.find("PATH"); at != std::string::npos)
        says.replace(at, 4, path.string());
    EXPECT_EQ(outcome.message, says);
    EXPECT_EQ(contents(path), c.file_after);
    EXPECT_EQ(temporaries_in(directory.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SavingAtOnce,
    ::testing::Values(
        CopiesCase{"ChangesOfTheirOwn",
                   {{"window", "700x500"}},
                   {{"maximised", "true"}},
                   {{"fullscreen", "true"}},
                   "mute = true\nwindow = 700x500\nmaximised = true\nfullscreen = true\n",
                   ""},
        CopiesCase{"TheSameSetting",
                   {{"maximised", "true"}},
                   {{"window", "700x500"}},
                   {{"window", "800x600"}},
                   "mute = true\nmaximised = true\nwindow = 700x500\n",
                   "PATH: window changed in the file while the game ran: that is kept"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A file of another player's whose group the player is in: the group's bit says whether the
// player may write it, as the system would (not the others' bit, nor the owner's).
TEST_F(Watched, AFileOfAnotherPlayersIsWrittenByTheGroupsBitForAMemberOfItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another player";
    struct Case {
        ::mode_t mode;
        bool saved;
    };
    for (const Case c : {Case{0664, true}, Case{0646, false}, Case{0644, false}}) {
        std::ofstream(path, std::ios::trunc) << "mute = true\n";
        ASSERT_EQ(::chown(path.c_str(), 65534, ::getegid()), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        desktop::Settings settings;
        std::vector<std::string> messages;
        const desktop::SettingsFile file = desktop::load_settings_file(path, settings, messages);
        const desktop::SaveOutcome outcome = desktop::save_settings(file, {{"window", "700x500"}});
        EXPECT_EQ(outcome.saved, c.saved) << std::oct << c.mode;
        if (c.saved) {
            EXPECT_EQ(contents(path), "mute = true\nwindow = 700x500\n") << std::oct << c.mode;
            struct stat status {};
            ::stat(path.c_str(), &status);
            EXPECT_EQ(status.st_uid, 65534u) << "the file stays the other player's";
        } else {
            ASSERT_EQ(messages.size(), 1u) << std::oct << c.mode;
            EXPECT_NE(messages[0].find("permission denied"), std::string::npos) << messages[0];
            EXPECT_EQ(contents(path), "mute = true\n");
        }
    }
}

// A hangup the process was started ignoring (nohup's) stays ignored: the game goes on, and
// hears what comes next.
TEST(EndSignals, AHangupIgnoredFromTheStartStaysIgnored) {
    int heard[2];
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGHUP, SIG_IGN); // as nohup starts it
        platform::on_end_signals([&](const platform::EndSignal& signal) {
            [[maybe_unused]] const ssize_t written =
                ::write(heard[1], signal.name.c_str(), signal.name.size() + 1);
        });
        ::raise(SIGHUP);
        ::raise(SIGQUIT);
        ::pause(); // until the parent ends it
        ::_exit(0);
    }
    ::close(heard[1]);
    std::string first;
    char c = 0;
    while (::read(heard[0], &c, 1) == 1 && c != '\0') first += c;
    ::kill(child, SIGKILL);
    exit_code_of(child);
    ::close(heard[0]);
    EXPECT_EQ(first, "SIGQUIT") << "the first signal heard";
}

} // namespace
