#include "support/system.hpp"

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <windows.h>

namespace fixture {

bool make_fifo(const std::filesystem::path&) {
    return false; // Windows' pipes live outside the folders
}

bool standard_input_open() {
    return ::_get_osfhandle(0) != -1;
}

bool modes_kept() {
    return false;
}

void open_standard_input() {
    if (!standard_input_open()) ::_open("NUL", _O_RDONLY);
}

std::size_t usable_size(void* block) {
    return ::_msize(block);
}

// The C runtime's heap has no running total: its blocks in use are counted one by one.
std::size_t heap_in_use() {
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (::_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += entry._size;
    return used;
}

int open_files() {
    DWORD handles = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
    return int(handles);
}

} // namespace fixture

#include "support/file_size_limit.hpp"

namespace fixture {

struct FileSizeLimit::Before {};

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::in_force() {
    return false;
}

} // namespace fixture
