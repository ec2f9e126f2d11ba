#include "capture/file.hpp"

#include "platform/platform.hpp"

#include <filesystem>

namespace capture {

std::string cause(int error) {
    return platform::fault_words(error);
}

void discard(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
}

} // namespace capture
