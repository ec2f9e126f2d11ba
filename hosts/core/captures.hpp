#pragma once
// Screen captures are named the same on every host: after the program and the moment.
#include <cstdint>
#include <ctime>
#include <string>

namespace core {

// A recording of a whole game (a kept game headless, the screenshot tool's) ends as the end
// screen appears; it holds that screen this long, for the count to be read before a viewer plays
// it again.
inline constexpr std::uint64_t END_SCREEN_STAYS_US = 3'000'000;

// "<program>-YYYYMMDD-HHMMSS<extension>" for the local time given; the n-th capture of that
// second (n from 2) is "<program>-YYYYMMDD-HHMMSS-n<extension>".
std::string capture_name(const std::string& program, const std::tm& local,
                         const std::string& extension, int n = 1);

} // namespace core
