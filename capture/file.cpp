/*
 * Turns platform fault codes into words and removes a failed capture's unfinished file.
 */
#include "capture/file.hpp"

#include "platform/platform.hpp"

namespace capture {

std::string cause(int error) {
    return platform::fault_words(error);
}

void discard(const std::string& path) {
    platform::remove_regular_file(platform::path_of(path));
}

} // namespace capture
