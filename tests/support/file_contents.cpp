/*
 * Reads a file in binary mode, so that line endings come back as they were written.
 */
#include "support/file_contents.hpp"

#include <fstream>
#include <iterator>

namespace fixture {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fixture
