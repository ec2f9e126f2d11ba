#pragma once
// Small picture files for tests, written into a fresh directory that the test runs in.
#include "pc/pc.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct Rgb {
    BYTE red, green, blue; // 8 bits each, as the file stores them
};

// The bytes of a 320 x 200, 8-bit picture in the program's layout: 54 header bytes, 256 colour
// entries of blue, green, red, 0, then 200 rows of 320 bytes, bottom row first.
std::vector<BYTE> picture_bytes(const std::array<Rgb, 256>& colours,
                                const std::function<BYTE(int x, int y)>& pixel);

// A picture of one colour index with a marker: row 0 in index 1, everything else index 2.
std::vector<BYTE> marked_picture(Rgb row0 = {252, 0, 0}, Rgb rest = {0, 0, 252});

// A directory of its own, in the temporary folder or the one given, current while the object
// lives.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(
        const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    void write(const std::string& name, const std::vector<BYTE>& bytes) const;
    // All five of the program's pictures, each filled with its own colour index (10 to 14).
    void write_all_pictures() const;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// The index each of write_all_pictures's pictures fills the screen with.
BYTE picture_index(const std::string& name);

// Which of write_all_pictures's pictures the screen shows: "home", "instructions", "credits",
// "game", "end", "blank" (colour 0) or "other". An apple or the bucket may cover one of the
// three points looked at, never two.
std::string picture_shown(const pc::Hardware& pc);

} // namespace fixture
