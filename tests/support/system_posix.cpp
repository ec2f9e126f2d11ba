#include "support/system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixture {

bool make_fifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool standard_input_open() {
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
    int count = 0;
    while (::readdir(folder)) ++count;
    ::closedir(folder);
    return count;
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
    before_->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_->limit;
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_->limit);
    std::signal(SIGXFSZ, before_->handler);
}

bool FileSizeLimit::in_force() {
    return true;
}

} // namespace fixture
