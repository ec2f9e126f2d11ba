#pragma once
// What the writers share about files: the cause of a failure, and removing what was left.
#include <string>

namespace capture {

// The platform's words for a fault it reported ("the disk is full").
std::string cause(int error);
// Removes an unfinished capture at path, when it is a regular file (never a device).
void discard(const std::string& path);

} // namespace capture
