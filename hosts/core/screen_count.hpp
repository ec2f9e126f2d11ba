#pragma once
// The count as the screen shows it: four digits in the PC's letters (white on black) at a text
// cell, read back from video memory, as a player reads it.
#include "pc/pc.hpp"

#include <optional>
#include <string>

namespace core {

inline constexpr int PLAY_COUNT_ROW = 0, PLAY_COUNT_COLUMN = 0; // during play
inline constexpr int END_COUNT_ROW = 15, END_COUNT_COLUMN = 17; // on the end screen

// The text cell at (row, column) shows the character, white on black.
bool cell_shows(const pc::Hardware& pc, int row, int column, BYTE character);

// The number the four cells from (row, column) show, when each shows a digit.
std::optional<WORD> count_shown(const pc::Hardware& pc, int row, int column);

// A count as the screen writes it: four digits at least, leading zeros and all (0042).
std::string four_digits(WORD count);

} // namespace core
