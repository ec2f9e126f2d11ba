/*
 * Holds the replay reader and writer against each other: decode, encode, compare the bytes, decode
 * again, compare the games. A refusal passes as long as it carries a reason. The failure string is
 * both message and verdict, so it must be empty on entry. The sealed pass runs only when the plain
 * one has succeeded.
 */
#include "fuzz/replay_harness.hpp"

#include "replay/replay_file.hpp"
#include "replay/screen_check.hpp"

#include <algorithm>

namespace fuzz {
namespace {

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c ^= byte;
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

bool file_round_trip(std::span<const std::uint8_t> bytes, std::string& failure) {
    const replay::Decoded read = replay::decode(bytes);
    if (!read.game) {
        if (read.error.empty()) failure = "refused with no reason given";
        return !read.error.empty();
    }
    if (!read.error.empty()) failure = "read, with a reason to refuse it";
    const std::vector<std::uint8_t> written = replay::encode(*read.game);
    if (!std::equal(bytes.begin(), bytes.end(), written.begin(), written.end()))
        failure = "the game read is written as other bytes";
    else if (replay::decode(written).game != read.game)
        failure = "the game written reads as another";
    else if (replay::first_difference(*read.game, *read.game))
        failure = "the game differs from itself";
    return failure.empty();
}

} // namespace

std::vector<std::uint8_t> sealed_replay(std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> file(replay::MAGIC, replay::MAGIC + replay::MAGIC_BYTES);
    file.push_back(replay::VERSION);
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. The test comes after the push, so an empty body still gets its one zero byte.
    for (std::uint64_t left = body.size();; left >>= 7) {
        file.push_back(std::uint8_t((left & 0x7F) | (left >= 0x80 ? 0x80 : 0)));
        if (left < 0x80) break;
    }
    file.insert(file.end(), body.begin(), body.end());
    const std::uint32_t check = crc32(file);
    // Lowest byte first; the sum was taken before these four bytes were added.
    for (int byte = 0; byte < 4; ++byte) file.push_back(std::uint8_t(check >> (8 * byte)));
    return file;
}

bool replay_round_trip(std::span<const std::uint8_t> bytes, std::string& failure) {
    if (!file_round_trip(bytes, failure)) return false;
    if (!file_round_trip(sealed_replay(bytes), failure)) {
        failure = "sealed as a body: " + failure;
        return false;
    }
    return true;
}

} // namespace fuzz
