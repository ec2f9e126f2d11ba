/*
 * Makes a capture's file name from the local time, numbered only when n is above 1.
 */
#include "hosts/core/captures.hpp"

namespace core {

std::string capture_name(const std::string& program, const std::tm& local,
                         const std::string& extension, int n) {
    // A stamp with a four-digit year takes 15 characters and a NUL.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return program + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension;
}

} // namespace core
