/*
 * Meets the tests' system requests with POSIX and Linux calls, among them /proc and glibc's heap
 * figures. The classes share one pattern: the constructor notes the present state and changes it,
 * and the destructor puts it back. Environment variables and the file size limit belong to the
 * whole process, so objects that overlap on one of them have to end in the reverse order of their
 * making.
 */
#include "support/system.hpp"

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fixture {

bool make_fifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool standard_input_open() {
    // Asking for the descriptor's flags fails when it is closed, and reads no input.
    return ::fcntl(0, F_GETFD) != -1;
}

bool modes_kept() {
    return true;
}

void open_standard_input() {
    if (!standard_input_open()) ::open("/dev/null", O_RDONLY); // the lowest free number: 0
}

std::size_t usable_size(void* block) {
    return ::malloc_usable_size(block);
}

std::size_t heap_in_use() {
    return ::mallinfo2().uordblks;
}

int open_files() {
    DIR* folder = ::opendir("/proc/self/fd");
    // The entries . and .. and the listing's own descriptor are counted on every call, so they
    // cancel out when two counts are compared.
    int count = 0;
    while (::readdir(folder)) ++count;
    ::closedir(folder);
    return count;
}

EnvironmentVariable::EnvironmentVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    // An unset variable leaves before_ without a value, and the destructor then unsets it again;
    // one set to an empty string is restored as empty.
    if (const char* before = std::getenv(name)) before_ = before;
    set(value);
}

EnvironmentVariable::~EnvironmentVariable() {
    set(before_);
}

void EnvironmentVariable::set(const std::optional<std::string>& value) const {
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

bool root() {
    return ::geteuid() == 0;
}

namespace {
constexpr uid_t NOBODY = 65534; // the user and the group Debian calls nobody and nogroup
}

bool give_to_another_player(const std::filesystem::path& file) {
    return ::chown(file.c_str(), NOBODY, NOBODY) == 0;
}

bool is_another_players(const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && status.st_uid == NOBODY && status.st_gid == NOBODY;
}

unsigned set_umask(unsigned mask) {
    return ::umask(mode_t(mask));
}

// As a save holds its temporary file: a lock of its own, which the next save asks for in vain.
struct HeldFile::Hold {
    int fd = -1;
    bool locked = false;
};

HeldFile::HeldFile(const std::filesystem::path& file) : hold_(std::make_unique<Hold>()) {
    // Close-on-exec keeps a program started meanwhile from inheriting the descriptor, which would
    // hold the lock beyond this object's life.
    hold_->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // This waits while another holder has the lock. The lock belongs to this one opening of the
    // file, so a second open conflicts with it even within the same process.
    hold_->locked = hold_->fd >= 0 && ::flock(hold_->fd, LOCK_EX) == 0;
}

HeldFile::~HeldFile() {
    if (hold_->fd >= 0) ::close(hold_->fd);
}

bool HeldFile::held() const {
    return hold_->locked;
}

struct UnreadableFile::Kept {
    std::filesystem::path file;
    std::filesystem::perms mode;
};

// The mode is read in the initialiser, before the body clears it; the destructor depends on that
// order.
UnreadableFile::UnreadableFile(const std::filesystem::path& file)
    : kept_(std::make_unique<Kept>(Kept{file, std::filesystem::status(file).permissions()})) {
    std::filesystem::permissions(file, std::filesystem::perms::none);
}

UnreadableFile::~UnreadableFile() {
    std::filesystem::permissions(kept_->file, kept_->mode);
}

bool UnreadableFile::in_force() const {
    return !root();
}

int run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete by now: adding to it later
    // could move them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, words[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    // An exit with code 3 gives 3; a child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool open_files_replaceable() {
    return true;
}

namespace {
int number_of(EndSignal signal) {
    // Anything but HANGUP becomes SIGQUIT, so SESSION_END has to be turned away beforehand, as
    // can_send does.
    return signal == EndSignal::HANGUP ? SIGHUP : SIGQUIT;
}
} // namespace

bool can_send(EndSignal signal) {
    if (signal == EndSignal::SESSION_END) return false;
    struct sigaction before {};
    // A null new action only asks for the present one and changes nothing.
    return ::sigaction(number_of(signal), nullptr, &before) == 0 && before.sa_handler != SIG_IGN;
}

void send(EndSignal signal) {
    std::raise(number_of(signal));
}

} // namespace fixture

#include "support/file_size_limit.hpp"

#include <csignal>
#include <sys/resource.h>

namespace fixture {

struct FileSizeLimit::Before {
    rlimit limit{};
    void (*handler)(int) = nullptr;
};

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : before_(std::make_unique<Before>()) {
    ::getrlimit(RLIMIT_FSIZE, &before_->limit);
    // Ignored before the limit drops: the signal's default action would end the process at the
    // first write that is too long.
    before_->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_->limit;
    // Only the soft limit is lowered. The hard one stays, which lets the destructor raise the soft
    // limit again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_->limit);
    // The old handler returns only after the limit is back, so no write meets the low limit with
    // the signal active.
    std::signal(SIGXFSZ, before_->handler);
}

bool FileSizeLimit::in_force() {
    return true;
}

} // namespace fixture
