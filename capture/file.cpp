#include "capture/file.hpp"

#include "platform/platform.hpp"

#include <filesystem>

namespace capture {

std::string cause(int error) {
    return platform::fault_words(error);
}

void discard(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path file = platform::path_of(path);
    if (std::filesystem::is_regular_file(file, ignored)) std::filesystem::remove(file, ignored);
}

} // namespace capture
