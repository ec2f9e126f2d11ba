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

// The game a "replay=" argument carries, or why this program cannot play it.
web::Replay game_to_replay(std::string_view text, const char* program) {
    const auto bytes = core::bytes_from_base64url(text);
    if (!bytes) return {std::nullopt, "it is not a game's file"};
    replay::Decoded decoded = replay::decode(*bytes);
    if (!decoded.game) return {std::nullopt, decoded.error};
    if (std::string why = core::plays_here(*decoded.game, program); !why.empty())
        return {std::nullopt, why};
    return {std::move(decoded.game), {}};
}

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view REPLAY = "replay=";
    bool lower = false;
    for (int i = 1; i < argc; ++i) lower = lower || std::string_view(argv[i]) == "lower";
    const char* program = lower ? "orchard-lower" : "orchard";
    web::Replay replay;
    for (int i = 1; i < argc; ++i)
        if (const std::string_view argument = argv[i]; argument.starts_with(REPLAY))
            replay = game_to_replay(argument.substr(REPLAY.size()), program);
    const KEYTABLE& keys = lower ? LOWERCASEKEYS : EITHERCASEKEYS;
    web::run(program, command_letters(keys), std::move(replay), [&keys] { START(keys); });
}
