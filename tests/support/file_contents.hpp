#pragma once
// What a test reads back of a file it had written.
#include <filesystem>
#include <string>

namespace fixture {

// The file's bytes, whole; empty when it cannot be read.
std::string contents(const std::filesystem::path& path);

} // namespace fixture
