// The programs on the scripted host, headless, on a virtual clock. Without options the keys are
// read from standard input (a 0 byte and the byte after it are one extended key). With
// --replay a recorded game is played and checked; with --gif too, written as an animated GIF;
// with --video, rendered as a video with its sound.
#include "capture/capture.hpp"
#include "capture/recording.hpp"
#include "flow/keys.hpp"
#include "flow/orchard.hpp"
#include "flow/start.hpp"
#include "hosts/core/captures.hpp"
#include "hosts/core/programs.hpp"
#include "hosts/core/replay_files.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "platform/platform.hpp"
#include "programs/kept_key_table.hpp"
#include "video/game_video.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr int EXIT_NOT_THE_GAME = 1;
constexpr int EXIT_BAD_FILE = 2;
constexpr int EXIT_INPUT_ENDED = 3;
constexpr int EXIT_NOT_WRITTEN = 1;

struct Options {
    std::string record, replay, gif, video;
    double video_last_s = 0; // 0: the whole game
};

std::uint64_t local_time_of_day_us() {
    const std::tm local = platform::local_time(std::time(nullptr));
    return scripted::time_of_day(local.tm_hour, local.tm_min, local.tm_sec);
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(platform::path_of(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// The keys of standard input typed as the program waits for them; with --record, the first
// game played is written to that file.
int play_standard_input(const char* name, const Options& options) {
    scripted::Script script;
    std::cin >> std::noskipws;
    script.keys.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    script.start_time_of_day_us = local_time_of_day_us();
    if (!options.record.empty()) script.record_games = core::program_named("orchard").key_table;
    const scripted::Outcome outcome = scripted::run(script, ORCHARD);
    if (!options.record.empty()) {
        if (outcome.games.empty()) {
            std::fprintf(stderr, "%s: no game was played to record in %s\n", name,
                         options.record.c_str());
            return EXIT_BAD_FILE;
        }
        if (!write_file(options.record, replay::encode(outcome.games.front()))) {
            std::fprintf(stderr, "%s: cannot write %s\n", name, options.record.c_str());
            return EXIT_BAD_FILE;
        }
    }
    if (outcome.ending == scripted::Ending::TERMINATED) return outcome.exit_code;
    std::fprintf(stderr, "%s: standard input ended while the program waited for a key\n", name);
    return EXIT_INPUT_ENDED;
}

// Plays the game the file holds on the virtual clock and says how it went.
int check_replay(const char* name, const Options& options) {
    const replay::Decoded decoded = core::load_replay(platform::path_of(options.replay));
    if (!decoded.game) {
        std::fprintf(stderr, "%s: %s\n", name, decoded.error.c_str());
        return EXIT_BAD_FILE;
    }
    const core::ProgramIdentity& program = core::program_of(decoded.game->key_table);
    scripted::Script script;
    script.replay = decoded.game;
    script.record_tones = false;
    // Each screen of the game into the GIF at the moment the virtual clock showed it.
    std::optional<capture::Recording> gif;
    if (!options.gif.empty()) {
        if (!gif.emplace(options.gif).ok()) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", name, options.gif.c_str(),
                         gif->why().c_str());
            return EXIT_BAD_FILE;
        }
        script.on_present = [&gif](const pc::Hardware& pc, std::uint64_t at_us) {
            gif->show(capture::frame_of(pc), std::int64_t(at_us));
        };
    }
    const KEYTABLE& table = kept_key_table(decoded.game->key_table);
    const scripted::Outcome outcome = scripted::run(script, [&table] { START(table); });
    if (gif && !gif->finish(std::int64_t(outcome.elapsed_us + core::END_SCREEN_STAYS_US))) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", name, options.gif.c_str(),
                     gif->why().c_str());
        return EXIT_BAD_FILE;
    }
    const core::ReplayPlayer& played = *outcome.replayed;
    std::printf("%s\n", core::replay_verdict(program.name, played).c_str());
    return played.went_wrong_at() ? EXIT_NOT_THE_GAME : 0;
}

// The game the file holds as a video, whole or its last seconds, its end screen held for the
// count to be read: one line says where it went, how long it is and the count the game ended
// with.
int render_video(const char* name, const Options& options) {
    const replay::Decoded decoded = core::load_replay(options.replay);
    if (!decoded.game) {
        std::fprintf(stderr, "%s: %s\n", name, decoded.error.c_str());
        return EXIT_BAD_FILE;
    }
    const core::ProgramIdentity& program = core::program_of(decoded.game->key_table);
    const KEYTABLE& table = kept_key_table(decoded.game->key_table);
    scripted::Script script;
    script.replay = decoded.game;
    script.record_tones = false;
    std::int64_t from_us = 0;
    if (options.video_last_s > 0) { // the game's length first, to know where its end begins
        const std::int64_t end_us =
            std::int64_t(scripted::run(script, [&table] { START(table); }).elapsed_us +
                         core::END_SCREEN_STAYS_US);
        from_us = std::max<std::int64_t>(0, end_us - std::int64_t(options.video_last_s * 1e6));
    }
    video::Mp4File file(options.video);
    if (!file.ok()) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", name, options.video.c_str(),
                     file.why().c_str());
        return EXIT_NOT_WRITTEN;
    }
    video::GameVideo video(file, from_us);
    script.on_present = [&video](const pc::Hardware& pc, std::uint64_t at_us) {
        video.shown(capture::frame_of(pc), std::int64_t(at_us));
    };
    script.on_speaker = [&video](const pc::Tone& tone, std::uint64_t at_us) {
        video.speaker(tone.sounding, tone.hertz(), std::int64_t(at_us));
    };
    const scripted::Outcome outcome = scripted::run(script, [&table] { START(table); });
    const core::ReplayPlayer& played = *outcome.replayed;
    if (played.went_wrong_at()) { // not the game kept: no video of it
        std::printf("%s\n", core::replay_verdict(program.name, played).c_str());
        return EXIT_NOT_THE_GAME;
    }
    if (!video.finish(std::int64_t(outcome.elapsed_us + core::END_SCREEN_STAYS_US))) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", name, options.video.c_str(),
                     file.ok() ? "the game showed no screen" : file.why().c_str());
        return EXIT_NOT_WRITTEN;
    }
    std::printf("%s: %.2f seconds, count %04u\n", options.video.c_str(),
                double(video.frames()) / video::FRAMES_PER_SECOND, unsigned(played.final_count()));
    return 0;
}

} // namespace

int main(int argc, char** given_argv) {
    platform::bytes_on_standard_streams(); // the keys are bytes, 0x1A among them
    // The command line in UTF-8, whatever the system gave main.
    std::vector<std::string> arguments = platform::arguments(argc, given_argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    char** argv = pointers.data();
    const char* name = argc > 0 ? argv[0] : "orchard-headless";
    CLI::App app("Orchard on a virtual clock, with no window: the keys come from standard input, "
                 "or a recorded game is played and checked.",
                 name);
    Options options;
    CLI::Option* record = app.add_option("--record", options.record,
                                         "Write the first game played to FILE as a replay")
                              ->type_name("FILE");
    CLI::Option* replay =
        app.add_option("--replay", options.replay,
                       "Play the game FILE holds and check it: exit 0 when it is that game")
            ->type_name("FILE");
    CLI::Option* gif =
        app.add_option("--gif", options.gif,
                       "With --replay: the whole game as an animated GIF, ending on its end screen")
            ->type_name("FILE")
            ->needs(replay);
    CLI::Option* video =
        app.add_option("--video", options.video,
                       "With --replay: the game as a video with its sound (MP4: H.264 and AAC), "
                       "ending on its end screen")
            ->type_name("FILE")
            ->needs(replay)
            ->excludes(gif);
    app.add_option("--video-last", options.video_last_s,
                   "With --video: only the video's last SECONDS (all of it when it is shorter)")
        ->type_name("SECONDS")
        ->check(CLI::PositiveNumber)
        ->needs(video);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : EXIT_BAD_FILE; // a bad option is as bad as a bad file
    }
    // "--replay ''" names no file: it is no more a replay than standard input is.
    for (const CLI::Option* option : {record, replay, gif, video})
        if (option->count() > 0 && option->as<std::string>().empty()) {
            std::fprintf(stderr, "%s: %s needs a FILE (see %s --help)\n", name,
                         option->get_name().c_str(), name);
            return EXIT_BAD_FILE;
        }
    if (!options.video.empty()) return render_video(name, options);
    if (!options.replay.empty()) return check_replay(name, options);
    return play_standard_input(name, options);
}
