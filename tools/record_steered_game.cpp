// Plays one game on the scripted host with a hand that steers from the screen, catching CATCHES
// apples and then letting one fall, and writes it as a replay file: a long game that the page
// can play from its address, for the page's benchmark (387 catches are about ten minutes).
//   record_steered_game PICTURE_FOLDER OUT.orchard-replay [CATCHES]
#include "flow/start.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "replay/replay_file.hpp"
#include "tools/program_data.hpp"
#include "tools/steering.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int TEN_MINUTES_OF_CATCHES = 387;
constexpr int MOST_CATCHES = 9999; // the most the count shows

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: record_steered_game PICTURE_FOLDER OUT.orchard-replay "
                             "[CATCHES]\n");
        return 2;
    }
    int catches = TEN_MINUTES_OF_CATCHES;
    if (argc == 4) {
        const char* end = argv[3] + std::strlen(argv[3]);
        const auto [stop, error] = std::from_chars(argv[3], end, catches);
        if (error != std::errc() || stop != end || catches < 0 || catches > MOST_CATCHES) {
            std::fprintf(stderr, "record_steered_game: CATCHES is a number from 0 to %d\n",
                         MOST_CATCHES);
            return 2;
        }
    }
    // The program reads its pictures from the current folder; the file is named from here.
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::current_path(argv[1]);

    scripted::Script script;
    script.keys = "phe"; // play; after the end, home, then out
    script.record_games = replay::KeyTable::EITHER_CASE;
    script.record_tones = false;
    script.pointer_column = [catches](const pc::Hardware& pc, std::uint64_t) {
        return steering_column(pc, catches);
    };
    const scripted::Outcome outcome = scripted::run(script, [] {
        load_program_data();
        START(EITHERCASEKEYS);
    });
    if (outcome.games.size() != 1) {
        std::fprintf(stderr, "record_steered_game: the visit played %zu games, not one\n",
                     outcome.games.size());
        return 1;
    }
    const replay::Game& game = outcome.games.front();
    if (game.final_count != catches) {
        std::fprintf(stderr, "record_steered_game: the hand caught %u apples, not %d\n",
                     unsigned(game.final_count), catches);
        return 1;
    }
    const std::vector<std::uint8_t> bytes = replay::encode(game);
    if (bytes.empty() || !write_file(out, bytes)) {
        std::fprintf(stderr, "record_steered_game: cannot write %s\n", out.string().c_str());
        return 1;
    }
    std::printf("%s: %u frames, count %04u, %zu bytes\n", out.string().c_str(),
                unsigned(game.frames), unsigned(game.final_count), bytes.size());
    return 0;
}
