#include "support/system.hpp"

#include <fcntl.h>
#include <io.h>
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
