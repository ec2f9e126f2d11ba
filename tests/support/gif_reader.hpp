#pragma once
// A GIF as a decoder (giflib) reads it back: its size, its colour tables, each frame's delay,
// what a viewer shows at the end and, when asked, at each frame, the frames laid over each other.
#include "machine/words.hpp"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace fixture {

struct GifColour {
    BYTE red, green, blue; // 8 bits each
    bool operator==(const GifColour&) const = default;
};

struct GifFile {
    bool opened = false;            // the decoder took it for a GIF
    bool read = false;              // and read all of it
    int width = 0, height = 0;      // the logical screen's
    bool file_colours = false;      // the file has a table of its own
    std::vector<int> delays_cs;     // how long each frame shows, in hundredths
    std::vector<bool> own_colours;  // each frame carries a table of its own
    std::vector<int> colour_counts; // entries in the table each frame is drawn in (0: none)
    // With pictures: what a viewer shows at each frame, width * height colours, top row first.
    std::vector<std::vector<GifColour>> shown;
    // What a viewer shows at the end, pictures or not.
    std::vector<GifColour> last_shown;
    std::size_t frames() const { return delays_cs.size(); }
};

// pictures: lay the frames over each other too (a picture a frame, for short recordings).
GifFile read_gif(const std::filesystem::path& path, bool pictures = false);

} // namespace fixture
