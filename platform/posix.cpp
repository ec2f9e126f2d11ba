// The system seam on POSIX: Linux, and the browser's build, whose C library is POSIX too.
#include "platform/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef ORCHARD_INSTALLED_DATA
#define ORCHARD_INSTALLED_DATA "/usr/local/share/orchard"
#endif

namespace platform {
namespace {

#ifndef __EMSCRIPTEN__ // the browser has no signals
// The signals heard go from their handler, which may do next to nothing, through this pipe to a
// thread that may do anything.
int signal_pipe[2] = {-1, -1};

void signal_arrived(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

EndSignal end_signal(int number) {
    if (number == SIGHUP) return {"SIGHUP", "the terminal or the session hung up", 128 + SIGHUP};
    return {"SIGQUIT", "asked to quit", 128 + SIGQUIT};
}

// Each signal that arrives, to heard, until the pipe is gone.
void hear_signals(const std::function<void(const EndSignal&)>& heard) {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(signal_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        heard(end_signal(byte));
    }
}
#endif

constexpr int OPEN_FOR_READING = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The file a chain of symbolic links ends at (the path itself when it is none).
std::filesystem::path link_target(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
        const std::filesystem::path to = std::filesystem::read_symlink(target, error);
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    return target;
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The folder user-dirs.dirs names, as xdg-user-dir reads it: XDG_PICTURES_DIR="$HOME/..." or
// an absolute path, in double quotes.
std::filesystem::path user_dirs_pictures(const std::filesystem::path& home) {
    const std::filesystem::path config = settings_folder();
    if (config.empty()) return {};
    std::ifstream in(config / "user-dirs.dirs");
    std::filesystem::path found;
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && !home.empty())
            found = home.string() + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    return found;
}

bool in_group(gid_t group) {
    if (group == ::getegid()) return true;
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether the mode lets this player write: the owner's bit for the owner, the group's for a
// member of the group, the others' for the rest.
bool mode_lets_write(const struct stat& status) {
    const mode_t bit = status.st_uid == ::geteuid() ? S_IWUSR
                       : in_group(status.st_gid)    ? S_IWGRP
                                                    : S_IWOTH;
    return (status.st_mode & bit) != 0;
}

// The player's own, or no one may write it: what the mode says is "read-only"; written by
// others only, it is a permission the player lacks.
bool read_only_for_all_or_owner(const struct stat& status) {
    return status.st_uid == ::geteuid() || (status.st_mode & 0222) == 0;
}

// The target a temporary file ".NAME.XXXXXX" is for (NAME), or nothing for any other name.
std::optional<std::string> temporary_for(const std::string& name) {
    constexpr std::size_t SUFFIX = 7; // ".XXXXXX"
    if (name.size() < 1 + 1 + SUFFIX || name[0] != '.' || name[name.size() - SUFFIX] != '.')
        return std::nullopt;
    return name.substr(1, name.size() - 1 - SUFFIX);
}

// A temporary file that no save holds: a save holds its own locked from its making to its
// rename, and the system lets go of the lock of a process that is killed. Only ours (this
// player's regular files, last written at least older_than_s ago) are removed, and only the
// very file that was found unheld.
void remove_if_unheld(const std::filesystem::path& path, std::int64_t older_than_s) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        std::int64_t(std::time(nullptr)) - std::int64_t(held.st_mtime) >= older_than_s &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

// The file's own temporary files that no save holds, however young.
void remove_stale_temporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder = folder_of(file);
    for (const std::string& name : names_in(folder.c_str()))
        if (temporary_for(name) == file.filename().string()) remove_if_unheld(folder / name, 0);
}

// A temporary file beside the target, locked as ours until it is renamed; -1 with errno set
// when none can be made.
int held_temporary(const std::filesystem::path& target, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = (folder_of(target) / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        struct stat status {};
        // Another save may have found it before the lock was taken, and removed it.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool write_all(int fd, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Renames without replacing: false with errno (EEXIST when the name is taken). Where the
// system or the file system cannot rename so, a hard link does the same.
bool rename_to_new(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (::link(from, to) != 0) return false;
    ::unlink(from);
    return true;
}

// The rename is kept only when the folder is on the disk too.
void flush_folder(const std::filesystem::path& folder) {
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

const char* const OWN_FOLDER = "orchard";

std::filesystem::path path_of(std::string_view utf8) {
    return std::filesystem::path(utf8); // the bytes as they are, which the system takes
}

std::FILE* open_file(const std::filesystem::path& file, const char* mode) {
    return std::fopen(file.c_str(), mode);
}

// Through the system's own calls: the standard library's would bring its error messages' printf
// into the page's module (which asks for the current folder as it starts).
std::filesystem::path current_folder() {
    for (std::size_t size = 256; size <= 65536; size *= 2) {
        std::string folder(size, '\0');
        if (::getcwd(folder.data(), folder.size())) return folder.c_str();
        if (errno != ERANGE) break;
    }
    return {};
}

bool is_folder(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void remove_regular_file(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(file.c_str());
}

std::string program_name(const char* argv0) {
    return std::filesystem::path(argv0).filename().string();
}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void use_parent_console() {}

void say_fault(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
}

void say_answer(const std::string&, const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

void bytes_on_standard_streams() {}

std::optional<std::string> environment(const char* name) {
    if (const char* value = std::getenv(name)) return value;
    return std::nullopt;
}

NamedDisplay named_display() {
    if (const char* display = std::getenv("DISPLAY")) return {"x11", "DISPLAY", display};
    if (const char* display = std::getenv("WAYLAND_DISPLAY"))
        return {"wayland", "WAYLAND_DISPLAY", display};
    return {};
}

std::FILE* open_new_file(const std::filesystem::path& file) {
    return std::fopen(file.c_str(), "wbx");
}

Handle open_for_reading(const char* name, OpenFault& fault) {
    const int fd = ::open(name, OPEN_FOR_READING);
    if (fd < 0) {
        fault = open_fault(errno);
        return NO_FILE;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fault = OpenFault::DENIED;
        return NO_FILE;
    }
    fault = OpenFault::NONE;
    return fd;
}

SharedMemory shared_memory(std::size_t size) {
#ifdef __linux__
    const int fd = ::memfd_create("orchard-window", MFD_CLOEXEC);
#else
    const int fd = -1;
#endif
    if (fd < 0) return {};
    void* bytes = MAP_FAILED;
    if (::ftruncate(fd, off_t(size)) == 0)
        bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (bytes == MAP_FAILED) {
        ::close(fd);
        return {};
    }
    return {fd, bytes, size};
}

void unmap(const SharedMemory& memory) {
    if (memory.bytes) ::munmap(memory.bytes, memory.size);
}

long read(Handle file, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(file, buffer, size);
        if (got < 0 && errno == EINTR) continue;
        return long(got);
    }
}

void close(Handle file) {
    if (file != NO_FILE) ::close(file);
}

std::vector<std::string> names_in(const char* folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder), ::closedir);
    if (!directory) return names;
    while (const dirent* entry = ::readdir(directory.get()))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    return names;
}

std::filesystem::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return from_start_folder(home);
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

std::filesystem::path settings_folder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    const std::filesystem::path home = home_folder();
    return home.empty() ? home : home / ".config";
}

std::vector<std::string> settings_folder_names() {
    return {"$XDG_CONFIG_HOME", "~/.config"};
}

std::filesystem::path data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    const std::filesystem::path home = home_folder();
    return home.empty() ? home : home / ".local" / "share";
}

std::filesystem::path images_folder() {
    const std::filesystem::path home = home_folder();
    if (std::filesystem::path folder = user_dirs_pictures(home); !folder.empty()) return folder;
    if (const char* folder = std::getenv("XDG_PICTURES_DIR"); folder && *folder)
        return from_start_folder(folder);
    return home.empty() ? home : home / "Pictures";
}

std::filesystem::path program_file() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

std::vector<std::filesystem::path> installed_data_folders(const std::filesystem::path& argv0) {
    std::error_code error;
    const std::filesystem::path binary = program_file();
    const std::filesystem::path beside =
        (binary.empty() ? std::filesystem::absolute(argv0, error) : binary).parent_path();
    return {beside.parent_path() / "share" / "orchard", ORCHARD_INSTALLED_DATA};
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

std::uint64_t local_time_of_day_us() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::tm local = local_time(now.tv_sec);
    const std::uint64_t seconds =
        std::uint64_t((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
    return seconds * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
}

void set_environment_default(const char* name, const char* value) {
    ::setenv(name, value, 0);
}

void set_environment(const char* name, const char* value) {
    ::setenv(name, value, 1);
}

FileStamp stamp_of(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    return {true,
            std::uint64_t(status.st_dev),
            std::uint64_t(status.st_ino),
            std::uint64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec),
            std::int64_t(status.st_mtim.tv_nsec)};
}

std::string why_not_replaceable(const std::filesystem::path& file) {
    const std::filesystem::path target = link_target(file);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISREG(status.st_mode) && !mode_lets_write(status))
            return read_only_for_all_or_owner(status) ? "the file is read-only"
                                                      : "permission denied";
        if (::access(target.c_str(), W_OK) != 0) return fault_words(errno);
    }
    const std::filesystem::path folder = folder_of(target);
    if (::stat(folder.c_str(), &status) != 0) return fault_words(errno);
    if (!mode_lets_write(status))
        return read_only_for_all_or_owner(status) ? "the folder cannot be written"
                                                  : "permission denied";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return errno == EACCES ? "the folder cannot be written" : fault_words(errno);
    return {};
}

bool make_folders(const std::filesystem::path& folder, std::string& error) {
    // The nearest folder there is, into which the first missing one goes.
    std::filesystem::path existing = folder;
    struct stat status {};
    while (::stat(existing.c_str(), &status) != 0 && errno == ENOENT &&
           existing.has_parent_path() && existing.parent_path() != existing)
        existing = existing.parent_path();
    if (existing != folder && S_ISDIR(status.st_mode) && !mode_lets_write(status)) {
        error = fault_words(EACCES);
        return false;
    }
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    if (fault) error = fault_words(fault.value());
    return !fault;
}

NewFile write_new_file(const std::filesystem::path& file, std::string_view text,
                       std::string& error) {
    remove_stale_temporaries(file);
    std::string temporary;
    const int fd = held_temporary(file, temporary);
    if (fd < 0) {
        error = fault_words(errno);
        return NewFile::FAILED;
    }
    const bool written = ::fchmod(fd, NEW_FILE_MODE) == 0 && write_all(fd, text) &&
                         ::fsync(fd) == 0 && rename_to_new(temporary.c_str(), file.c_str());
    const int fault = errno;
    if (!written) ::unlink(temporary.c_str());
    ::close(fd); // the lock held the temporary file ours until its rename
    if (!written && fault == EEXIST) return NewFile::NAME_TAKEN;
    if (!written) {
        error = fault_words(fault);
        return NewFile::FAILED;
    }
    flush_folder(folder_of(file));
    return NewFile::WRITTEN;
}

void remove_stale_temporaries(const std::filesystem::path& folder,
                              const std::function<bool(const std::string& name)>& ours) {
    for (const std::string& name : names_in(folder.c_str()))
        if (const std::optional<std::string> target = temporary_for(name); target && ours(*target))
            remove_if_unheld(folder / name, STALE_TEMPORARY_S);
}

bool replace_file(const std::filesystem::path& file, std::string_view text, std::string& error,
                  const FileStamp* unchanged) {
    const std::filesystem::path target = link_target(file);
    remove_stale_temporaries(target);
    std::string temporary;
    const int fd = held_temporary(target, temporary);
    if (fd < 0) {
        error = fault_words(errno);
        return false;
    }
    struct stat old {};
    mode_t mode = NEW_FILE_MODE;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
        // Root saving a player's file leaves it the player's; for anyone else the system
        // refuses, and the new file is the one who saved it.
        [[maybe_unused]] const int kept_owner = ::fchown(fd, old.st_uid, old.st_gid);
    }
    bool written = ::fchmod(fd, mode) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
    int fault = errno;
    if (written && unchanged && !(stamp_of(target) == *unchanged)) {
        written = false;
        fault = 0;
    }
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = !written && fault == 0 ? "the file was written meanwhile"
                                       : fault_words(written ? errno : fault);
        ::unlink(temporary.c_str());
        ::close(fd);
        return false;
    }
    ::close(fd); // the lock held the temporary file ours until its rename
    flush_folder(folder_of(target));
    return true;
}

// The file itself is locked (flock). A save renames a new file over it: a copy that waited on
// the old one takes the new one's lock, and reads it.
UpdateLock::UpdateLock(const std::filesystem::path& file) {
    const std::filesystem::path target = link_target(file);
    for (int replaced = 0; replaced < 100; ++replaced) {
        const int fd = ::open(target.c_str(), OPEN_FOR_READING);
        if (fd < 0) return;
        int locked = 0;
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat held {
        }, named{};
        if (locked == 0 && ::fstat(fd, &held) == 0 && ::stat(target.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            held_ = fd;
            return;
        }
        ::close(fd);
        if (locked != 0) return; // a file system without locks
    }
}

UpdateLock::~UpdateLock() {
    if (held_ >= 0) ::close(int(held_));
}

void on_end_signals(std::function<void(const EndSignal&)> heard) {
#ifndef __EMSCRIPTEN__
    if (signal_pipe[0] >= 0 || ::pipe2(signal_pipe, O_CLOEXEC) != 0) return;
    // The thread is started first: it is the one that hears them.
    std::thread(hear_signals, std::move(heard)).detach();
    for (const int number : {SIGHUP, SIGQUIT}) {
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = signal_arrived;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
#else
    (void)heard;
#endif
}

} // namespace platform
