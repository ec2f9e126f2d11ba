#pragma once
// Screen captures, the same on every host: a PNG of the screen at 960 x 720 (the 4:3 monitor,
// three screen pixels a column), a GIF at 640 x 480, named after the program and the moment.
#include <ctime>
#include <string>

namespace core {

inline constexpr int SCREENSHOT_WIDTH = 960, SCREENSHOT_HEIGHT = 720;
inline constexpr int RECORDING_WIDTH = 640, RECORDING_HEIGHT = 480;

// "<program>-YYYYMMDD-HHMMSS<extension>" for the local time given; the n-th capture of that
// second (n from 2) is "<program>-YYYYMMDD-HHMMSS-n<extension>".
std::string capture_name(const std::string& program, const std::tm& local,
                         const std::string& extension, int n = 1);

} // namespace core
