// The faults the system reports through the C library (errno), in the player's words: the same
// on every system the C library runs on.
#include "platform/platform.hpp"

#include <cerrno>
#include <cstring>

namespace platform {

std::string fault_words(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "the disk is read-only";
    case ENOSPC:
#ifdef EDQUOT // the player's share of the disk (not every system counts one)
    case EDQUOT:
#endif
        return "the disk is full";
    case ENOENT:
        return "no such file or folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EISDIR:
        return "it is a folder";
    case ENAMETOOLONG:
        return "the name is too long";
#ifdef ELOOP // symbolic links (not every system has them)
    case ELOOP:
        return "too many symbolic links";
#endif
    case EIO:
        return "the disk could not be read or written";
    default: {
        std::string words = std::strerror(code);
        if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') words[0] = char(words[0] + 32);
        return words;
    }
    }
}

int last_fault() {
    return errno ? errno : EIO;
}

void forget_fault() {
    errno = 0;
}

OpenFault open_fault(int code) {
    switch (code) {
    case EACCES:
    case EISDIR:
        return OpenFault::DENIED;
    case ENOENT:
        return OpenFault::NOT_FOUND;
    default:
        return OpenFault::OTHER;
    }
}

bool is_name_taken(int code) {
    return code == EEXIST;
}

} // namespace platform
