// The folder the process started in, the same on every system: taken as the process starts,
// before the program enters the pictures' folder, so that a relative path the player gave means
// the same file whenever it is used.
#include "platform/platform.hpp"

#include <system_error>

namespace platform {
namespace {

const std::filesystem::path started_in = current_folder();

} // namespace

std::filesystem::path start_folder() {
    return started_in;
}

std::filesystem::path from_start_folder(const std::filesystem::path& path) {
    if (path.empty() || path.is_absolute() || started_in.empty()) return path;
    // "C:name" on Windows names a drive's current folder, not the start folder's: the system
    // says which that is.
    if (path.has_root_name()) {
        std::error_code unknown;
        std::filesystem::path absolute = std::filesystem::absolute(path, unknown);
        return unknown ? path : absolute;
    }
    return started_in / path;
}

} // namespace platform
