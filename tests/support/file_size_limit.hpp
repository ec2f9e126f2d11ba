#pragma once
// A disk that fills up, for tests: while the object lives, no file this process writes may grow
// past a few bytes, and a write beyond that fails ("file too large") instead of ending the test.
// Where the system sets no such limit on a process (Windows), in_force says so, and the test
// skips what it would have shown.
#include <cstdint>
#include <memory>

namespace fixture {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    static bool in_force();

  private:
    struct Before;
    std::unique_ptr<Before> before_;
};

} // namespace fixture
