#pragma once
// What must hold for any bytes read as a replay file: they are read without harm, and a game
// read from them is written back as exactly those bytes, which read again as the same game.
// The bytes are tried twice: as a file, and sealed as the body of one (sealed_replay), so that
// the body's reading is tried too and not only the checks in front of it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

// A file around the body as the writer makes one: the magic, version 1, the body's length, the
// body, and the CRC-32 of all that, worked out here bit by bit and not by the reader's table.
std::vector<std::uint8_t> sealed_replay(std::span<const std::uint8_t> body);

// False, with what went wrong, when the bytes break one of those rules.
bool replay_round_trip(std::span<const std::uint8_t> bytes, std::string& failure);

} // namespace fuzz
