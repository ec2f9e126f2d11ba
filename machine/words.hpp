#pragma once
// The program's two data sizes: every number, coordinate and count is an unsigned 16-bit word.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
