// DOS file handles over the host's files, in the current directory. Only regular files open:
// a directory, FIFO or device under a picture's name is a failed open, never a wait.
#include "pc/files.hpp"
#include "pc/host.hpp"
#include "pc/pc.hpp"
#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>

namespace pc {
static_assert(std::is_same_v<decltype(Hardware::files)::value_type, platform::Handle> &&
              no_files()[0] == platform::NO_FILE);

namespace {

constexpr WORD DOS_FILE_NOT_FOUND = 2;
constexpr WORD DOS_TOO_MANY_OPEN_FILES = 4;
constexpr WORD DOS_ACCESS_DENIED = 5;

} // namespace

std::string case_insensitive_match(const char* folder, const char* name) {
    std::string found;
    for (const std::string& entry : platform::names_in(folder))
        if (text::same_ignoring_case(entry, name) && (found.empty() || entry < found))
            found = entry;
    return found;
}

namespace {

// A handle of the host's for a regular file, or NO_FILE with the DOS error code.
platform::Handle open_regular_file(const char* name, WORD& error) {
    platform::OpenFault fault = platform::OpenFault::NONE;
    platform::Handle file = platform::open_for_reading(name, fault);
    if (file == platform::NO_FILE && fault == platform::OpenFault::NOT_FOUND) {
        const std::string other_case = case_insensitive_match(".", name);
        if (!other_case.empty()) file = platform::open_for_reading(other_case.c_str(), fault);
    }
    if (file == platform::NO_FILE)
        error = fault == platform::OpenFault::DENIED ? DOS_ACCESS_DENIED : DOS_FILE_NOT_FOUND;
    return file;
}

platform::Handle file_of(WORD handle) {
    const Hardware& pc = the_pc();
    return handle < FIRST_FILE_HANDLE || handle >= DOS_HANDLES ? platform::NO_FILE
                                                               : pc.files[handle];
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
bool refill(platform::Handle file, ReadAhead& buffer) {
    if (buffer.at_end) return false;
    const long got = platform::read(file, buffer.bytes.data(), buffer.bytes.size());
    buffer.start = 0;
    buffer.end = got > 0 ? std::size_t(got) : 0;
    buffer.at_end = buffer.end < buffer.bytes.size(); // regular files read whole until the end
    return got > 0;
}

} // namespace
} // namespace pc

namespace machine {

DosOpenResult dos_open_file(const char* name, BYTE /*access_mode: files open read-only*/) {
    pc::Hardware& pc = pc::the_pc();
    const std::size_t length = std::min(std::strlen(name), pc.opened_last.size() - 1);
    std::memcpy(pc.opened_last.data(), name, length);
    pc.opened_last[length] = '\0';
    WORD handle = pc::FIRST_FILE_HANDLE;
    while (handle < pc::DOS_HANDLES && pc.files[handle] != platform::NO_FILE) ++handle;
    if (handle == pc::DOS_HANDLES) return {true, pc::DOS_TOO_MANY_OPEN_FILES};
    WORD error = 0;
    const platform::Handle file = pc::open_regular_file(name, error);
    if (file == platform::NO_FILE) {
        host::open_failed(name);
        return {true, error};
    }
    pc.files[handle] = file;
    pc::read_ahead[handle].start = pc::read_ahead[handle].end = 0;
    pc::read_ahead[handle].at_end = false;
    return {false, handle};
}

WORD dos_read_file(WORD handle, WORD count, BYTE* buffer) {
    const platform::Handle file = pc::file_of(handle);
    if (file == platform::NO_FILE) return 0;
    pc::ReadAhead& ahead = pc::read_ahead[handle];
    WORD delivered = 0;
    while (delivered < count) {
        if (ahead.start == ahead.end && !pc::refill(file, ahead)) break;
        const std::size_t part = std::min<std::size_t>(count - delivered, ahead.end - ahead.start);
        std::memcpy(buffer + delivered, ahead.bytes.data() + ahead.start, part);
        ahead.start += part;
        delivered = WORD(delivered + part);
    }
    return delivered;
}

void dos_close_file(WORD handle) {
    const platform::Handle file = pc::file_of(handle);
    if (file == platform::NO_FILE) return;
    platform::close(file);
    pc::the_pc().files[handle] = platform::NO_FILE;
}

} // namespace machine
