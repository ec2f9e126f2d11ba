/*
 * Reads a replay file whole for the decoder, turns a link's text back into bytes, and words what
 * the player is told about a game. Failures come back as values: an error that begins with the
 * file's path, or nothing for link text that cannot be decoded.
 */
#include "hosts/core/replay_files.hpp"

#include "hosts/core/programs.hpp"
#include "hosts/core/screen_count.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <memory>
#include <vector>

namespace core {

replay::Decoded load_replay(const std::filesystem::path& file) {
    const auto failed = [&](const std::string& why) {
        return replay::Decoded{std::nullopt, file.string() + ": " + why};
    };
    std::error_code error;
    // What this call leaves in error is not looked at; file_size sets it again, and a missing file
    // is reported from there.
    if (std::filesystem::is_directory(file, error)) return failed("a folder, not a replay file");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return failed(platform::fault_words(error.value()));
    // Refused before the buffer is allocated, so the file's size bounds the memory taken.
    if (size > replay::MOST_BYTES) return failed("larger than 1 MB: not a replay file");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::open_file(file, "rb"),
                                                             std::fclose);
    if (!in) return failed("cannot be read");
    std::vector<std::uint8_t> bytes(std::size_t(size) + 1); // one more: a file that grew shows
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));
    if (std::ferror(in.get())) return failed("cannot be read");
    if (bytes.size() > replay::MOST_BYTES) return failed("larger than 1 MB: not a replay file");
    replay::Decoded decoded = replay::decode(bytes);
    if (!decoded.game) decoded.error = file.string() + ": " + decoded.error;
    return decoded;
}

std::string plays_here(const replay::Game& game, const std::string& program) {
    if (game.key_table == program_named(program).key_table) return {};
    const ProgramIdentity& its = program_of(game.key_table);
    return std::string("a game of ") + its.title + ": play it with " + its.name;
}

std::string game_over_words(WORD count, std::optional<WORD> best_before) {
    // A count equal to the best is not a new best; with no earlier best, any count is one.
    if (!best_before || count > *best_before) return "count " + four_digits(count) + ": a new best";
    return "count " + four_digits(count) + "; your best " + four_digits(*best_before);
}

std::optional<std::vector<std::uint8_t>> bytes_from_base64url(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One letter beyond a multiple of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1 || text.size() / 4 * 3 > replay::MOST_BYTES) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '-')
            value = 62;
        else if (c == '_')
            value = 63;
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | std::uint32_t(value);
        held += 6;
        // At most one byte is complete here, as held is at most 12. For "TWE" the values are 19,
        // 22 and 4: after W held is 12 and 0x4D comes out, after E it is 10 and 0x61 comes out;
        // the 2 bits left over are dropped.
        if (held >= 8) {
            held -= 8;
            bytes.push_back(std::uint8_t(bits >> held));
        }
    }
    return bytes;
}

} // namespace core
