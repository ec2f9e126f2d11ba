// The page's program, orchard or (given "lower") orchard-lower, on the web host; given
// "replay=" and a replay file's bytes in base64url, it plays that game back first.
#include "flow/keys.hpp"
#include "flow/start.hpp"
#include "hosts/core/replay_files.hpp"
#include "hosts/web/web_host.hpp"

#include <string>
#include <string_view>

namespace {

// Every letter the table's screens compare a key with.
std::string command_letters(const KEYTABLE& table) {
    std::string letters;
    for (const COMMANDKEYS& screen : {table.home, table.back, table.endtohome})
        for (WORD i = 0; i < screen.count; ++i) letters += char(screen.keys[i].key);
    return letters;
}

// The game a "replay=" argument carries, when it is one this program plays.
std::optional<replay::Game> game_to_replay(std::string_view argument, const char* program) {
    constexpr std::string_view PREFIX = "replay=";
    if (argument.substr(0, PREFIX.size()) != PREFIX) return std::nullopt;
    const auto bytes = core::bytes_from_base64url(argument.substr(PREFIX.size()));
    if (!bytes) return std::nullopt;
    replay::Decoded decoded = replay::decode(*bytes);
    if (!decoded.game || !core::plays_here(*decoded.game, program).empty()) return std::nullopt;
    return decoded.game;
}

} // namespace

int main(int argc, char** argv) {
    bool lower = false;
    std::optional<replay::Game> replay;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "lower") lower = true;
    }
    const char* program = lower ? "orchard-lower" : "orchard";
    for (int i = 1; i < argc; ++i)
        if (!replay) replay = game_to_replay(argv[i], program);
    const KEYTABLE& keys = lower ? LOWERCASEKEYS : EITHERCASEKEYS;
    web::run(program, command_letters(keys), std::move(replay), [&keys] { START(keys); });
}
