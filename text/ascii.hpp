#pragma once
// Words as the settings file, the command line and DOS's file names read them: in ASCII, the
// same in every locale (a letter's case is A to Z's alone).
#include <string>
#include <string_view>

namespace text {

inline constexpr std::string_view WHITESPACE = " \t\r\n\f\v";

// The text without the spaces, tabs and line ends around it.
std::string_view trimmed(std::string_view text);
// The text with A to Z as a to z; every other byte as it is.
std::string lowered(std::string_view text);
// The same letters, whatever their case.
bool same_ignoring_case(std::string_view a, std::string_view b);

} // namespace text
