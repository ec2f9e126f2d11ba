// DOS file handles over the host's files, in the current directory. Only regular files open:
// a directory, FIFO or device under a picture's name is a failed open, never a wait.
#include "pc/files.hpp"
#include "pc/host.hpp"
#include "pc/pc.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

constexpr WORD DOS_FILE_NOT_FOUND = 2;
constexpr WORD DOS_TOO_MANY_OPEN_FILES = 4;
constexpr WORD DOS_ACCESS_DENIED = 5;

} // namespace

std::string case_insensitive_match(const char* folder, const char* name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder), ::closedir);
    std::string found;
    if (!directory) return found;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (::strcasecmp(entry->d_name, name) == 0 && (found.empty() || entry->d_name < found))
            found = entry->d_name;
    }
    return found;
}

namespace {

// A descriptor for a regular file, or -1 with the DOS error code.
int open_regular_file(const char* name, WORD& error) {
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        const std::string other_case = case_insensitive_match(".", name);
        if (!other_case.empty())
            fd = ::open(other_case.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        error = (errno == EACCES || errno == EISDIR) ? DOS_ACCESS_DENIED : DOS_FILE_NOT_FOUND;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = DOS_ACCESS_DENIED;
        return -1;
    }
    return fd;
}

int descriptor_of(WORD handle) {
    const Hardware& pc = the_pc();
    return handle < FIRST_FILE_HANDLE || handle >= DOS_HANDLES ? -1 : pc.files[handle];
}

// DOS reads a file through its buffers, not a disk access for every small read: a picture's 200
// row reads of 320 bytes cost here a couple of reads of the host's file.
struct ReadAhead {
    std::array<BYTE, 64 * 1024> bytes;
    std::size_t start = 0, end = 0; // what is buffered and not yet delivered
    bool at_end = false;            // a read came back short: the file has no more
};
std::array<ReadAhead, DOS_HANDLES> read_ahead;

// Fills the handle's buffer from its file; false at the end of the file.
bool refill(int fd, ReadAhead& buffer) {
    if (buffer.at_end) return false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.bytes.data(), buffer.bytes.size());
        if (got < 0 && errno == EINTR) continue;
        buffer.start = 0;
        buffer.end = got > 0 ? std::size_t(got) : 0;
        buffer.at_end = buffer.end < buffer.bytes.size(); // regular files read whole until the end
        return got > 0;
    }
}

} // namespace
} // namespace pc

namespace machine {

DosOpenResult dos_open_file(const char* name, BYTE /*access_mode: files open read-only*/) {
    pc::Hardware& pc = pc::the_pc();
    WORD handle = pc::FIRST_FILE_HANDLE;
    while (handle < pc::DOS_HANDLES && pc.files[handle] >= 0) ++handle;
    if (handle == pc::DOS_HANDLES) return {true, pc::DOS_TOO_MANY_OPEN_FILES};
    WORD error = 0;
    const int fd = pc::open_regular_file(name, error);
    if (fd < 0) {
        host::open_failed(name);
        return {true, error};
    }
    pc.files[handle] = fd;
    pc::read_ahead[handle].start = pc::read_ahead[handle].end = 0;
    pc::read_ahead[handle].at_end = false;
    return {false, handle};
}

WORD dos_read_file(WORD handle, WORD count, BYTE* buffer) {
    const int fd = pc::descriptor_of(handle);
    if (fd < 0) return 0;
    pc::ReadAhead& ahead = pc::read_ahead[handle];
    WORD delivered = 0;
    while (delivered < count) {
        if (ahead.start == ahead.end && !pc::refill(fd, ahead)) break;
        const std::size_t part = std::min<std::size_t>(count - delivered, ahead.end - ahead.start);
        std::memcpy(buffer + delivered, ahead.bytes.data() + ahead.start, part);
        ahead.start += part;
        delivered = WORD(delivered + part);
    }
    return delivered;
}

void dos_close_file(WORD handle) {
    const int fd = pc::descriptor_of(handle);
    if (fd < 0) return;
    ::close(fd);
    pc::the_pc().files[handle] = -1;
}

} // namespace machine
