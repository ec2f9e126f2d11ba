#pragma once
// How the PC's DOS finds a file by name.
#include <string>

namespace pc {

// DOS ignores case in names; on a host that does not, the first of the names in the folder that
// differ only in case (in byte order) is the one DOS would have found. Empty when none does.
std::string case_insensitive_match(const char* folder, const char* name);

} // namespace pc
