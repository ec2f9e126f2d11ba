#pragma once
// Replay files on disk, the same for every program that reads or keeps them: a file read whole
// (never more than the format's limit), and the names games are kept under.
#include "machine/words.hpp"
#include "replay/replay_file.hpp"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr const char* REPLAY_EXTENSION = ".orchard-replay";

// The game in the file, or why not in one line that names the file ("FILE: cut short").
replay::Decoded load_replay(const std::filesystem::path& file);

// A game of that key table plays on this program: "" when it does, else why not.
std::string plays_here(const replay::Game& game, const std::string& program);

// What a game's end says to the player: the count and the best, or that it is a new best.
// best_before: the best count before this game, if there was one.
std::string game_over_words(WORD count, std::optional<WORD> best_before);

// The bytes a link carries in base64url (RFC 4648's URL-safe alphabet, padding optional);
// nothing for any other character, or more than a replay file's limit.
std::optional<std::vector<std::uint8_t>> bytes_from_base64url(std::string_view text);

} // namespace core
