// The page's program, orchard or (given "lower") orchard-lower, on the web host; when the page
// has written a game's link into its file (web::REPLAY_LINK_FILE), it plays that game back first.
#include "flow/keys.hpp"
#include "flow/start.hpp"
#include "hosts/core/replay_files.hpp"
#include "hosts/web/web_host.hpp"
#include "platform/platform.hpp"
#include "programs/program_screens.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace {

// The link's text, as the page wrote it; nothing when there is none.
std::optional<std::string> link_text() {
    platform::OpenFault fault = platform::OpenFault::NONE;
    const platform::Handle file = platform::open_for_reading(web::REPLAY_LINK_FILE, fault);
    if (file == platform::NO_FILE) return std::nullopt;
    std::string text;
    char part[4096];
    for (long read; (read = platform::read(file, part, sizeof part)) > 0;)
        text.append(part, std::size_t(read));
    platform::close(file);
    return text;
}

// The game a link carries, or why this program cannot play it.
web::Replay game_to_replay(std::string_view text, const char* program) {
    // A last character alone holds no whole byte: the link was cut short, and so is its file.
    if (text.size() % 4 == 1) text.remove_suffix(1);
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
    bool lower = false;
    for (int i = 1; i < argc; ++i) lower = lower || std::string_view(argv[i]) == "lower";
    const char* program = lower ? "orchard-lower" : "orchard";
    web::Replay replay;
    if (const std::optional<std::string> link = link_text())
        replay = game_to_replay(*link, program);
    const KEYTABLE& table = lower ? LOWERCASEKEYS : EITHERCASEKEYS;
    web::run(program, program_screens(table), std::move(replay), [&table] { START(table); });
}
