// A kept game as orchard-headless renders it to a video, decoded again by FFmpeg's own programs
// and held to the game as the scripted host plays it: one 440 Hz tone for each catch, at its
// moment and as long as the speaker sounded; the end screen as its PNG shows it on the last
// frame, held three seconds; as long as the game with them, and for a clip as long as asked.
#include "capture/capture.hpp"
#include "support/decoded_video.hpp"
#include "support/run_orchard.hpp"
#include "support/system.hpp"

#include "hosts/core/replay_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_S = 1.0 / 30;
constexpr double END_SCREEN_HELD_S = 3;

using fixture::last_picture;
using fixture::mean_difference;
using fixture::output_of;
using fixture::quoted;
using fixture::Tone;
using fixture::tones_in;
// The game the page's tests steer, as the scripted host plays it: the truth the video is held to.
struct Game {
    scripted::Outcome outcome;
    std::uint64_t first_screen_us = 0;
    capture::Frame end_screen, screen_before_end;
};

Game play_the_kept_game() {
    const replay::Decoded decoded = core::load_replay(STEERED_GAME);
    EXPECT_TRUE(decoded.game) << decoded.error;
    Game game;
    scripted::Script script;
    script.replay = decoded.game;
    bool first = true;
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t at_us) {
        if (first) game.first_screen_us = at_us, first = false;
        game.screen_before_end = game.end_screen;
        game.end_screen = capture::frame_of(pc);
    };
    game.outcome = orchard_test::run_orchard(script);
    return game;
}

// What a PNG of the screen holds, read back by FFmpeg as the video's pictures are.
std::vector<std::uint8_t> png_of(const capture::Frame& screen, const std::filesystem::path& file) {
    EXPECT_TRUE(capture::write_png(file.string(),
                                   capture::screen_image(screen, fixture::WIDTH, fixture::HEIGHT)));
    return fixture::picture_in(file);
}

struct Video {
    std::string line; // what orchard-headless printed
    int exit_code = -1;
    std::vector<float> sound;
    int pictures = 0;
    double sound_s = 0;
};

// The program that renders: this build's orchard-headless, or the command ORCHARD_HEADLESS
// names (the Windows build's under Wine: "scripts/wine_run.sh .../orchard-headless.exe").
std::string headless() {
    const char* given = std::getenv("ORCHARD_HEADLESS");
    return given && *given ? given : quoted(HEADLESS);
}

// orchard-headless run as a player runs it, in the pictures' folder, and its video decoded.
Video render(const std::filesystem::path& file, const std::string& options = "") {
    Video video;
    const std::string command = "cd " + quoted(PICTURES_DIR) + " && " + headless() + " --replay " +
                                quoted(STEERED_GAME) + " --video " + quoted(file) + " " + options +
                                "; echo \" $?\"";
    std::string printed = output_of(command);
    const std::size_t code_at = printed.rfind(' ');
    video.exit_code = std::atoi(printed.c_str() + code_at + 1);
    video.line = printed.substr(0, printed.find('\n'));
    video.sound = fixture::sound_of(file);
    video.sound_s = double(video.sound.size()) / fixture::SAMPLE_RATE;
    video.pictures = fixture::pictures_in(file);
    return video;
}

class KeptGameVideo : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new std::filesystem::path(fixture::make_scratch_folder("video_test_"));
        std::filesystem::current_path(PICTURES_DIR);
        game = new Game(play_the_kept_game());
        whole = new Video(render(*folder / "game.mp4"));
        clip = new Video(render(*folder / "clip.mp4", "--video-last 5"));
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*folder);
        delete folder, delete game, delete whole, delete clip;
    }
    static double video_s() {
        return double(game->outcome.elapsed_us - game->first_screen_us) / 1e6 + END_SCREEN_HELD_S;
    }
    static double tone_start_s(const scripted::ToneRecord& tone, double video_start_s) {
        return double(tone.start_us) / 1e6 - video_start_s;
    }
    static inline std::filesystem::path* folder;
    static inline Game* game;
    static inline Video *whole, *clip;
};

TEST_F(KeptGameVideo, SaysWhereItWentHowLongAndTheCount) {
    EXPECT_EQ(whole->exit_code, 0);
    char expected[512];
    std::snprintf(expected, sizeof expected, "%s: %.2f seconds, count %04u",
                  (*folder / "game.mp4").string().c_str(), whole->pictures * FRAME_S,
                  unsigned(game->outcome.replayed->final_count()));
    EXPECT_EQ(whole->line, expected);
}

TEST_F(KeptGameVideo, HasOneToneForEachCatchAt440HertzAtItsMomentAndAsLongAsTheSpeakerSounded) {
    const std::vector<Tone> heard = tones_in(whole->sound);
    const std::vector<scripted::ToneRecord>& played = game->outcome.tones;
    const WORD count = game->outcome.replayed->final_count();
    ASSERT_GT(count, 0);
    EXPECT_EQ(played.size(), count) << "the game itself: one tone a catch";
    ASSERT_EQ(heard.size(), count);
    const double video_start_s = double(game->first_screen_us) / 1e6;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i + 1));
        EXPECT_NEAR(heard[i].hertz, 440, 5);
        EXPECT_NEAR(heard[i].start_s, tone_start_s(played[i], video_start_s), 0.003);
        EXPECT_NEAR(heard[i].length_s, double(played[i].stop_us - played[i].start_us) / 1e6, 0.004);
    }
}

TEST_F(KeptGameVideo, LastsAsLongAsTheGameOnThePcsClock) {
    EXPECT_NEAR(whole->pictures * FRAME_S, video_s(), FRAME_S);
    EXPECT_NEAR(whole->sound_s, whole->pictures * FRAME_S, FRAME_S);
}

TEST_F(KeptGameVideo, EndsOnTheEndScreenAsItsPngShowsIt) {
    const std::vector<std::uint8_t> shown = last_picture(*folder / "game.mp4");
    const double to_end = mean_difference(shown, png_of(game->end_screen, *folder / "end.png"));
    const double to_before =
        mean_difference(shown, png_of(game->screen_before_end, *folder / "before.png"));
    EXPECT_LT(to_end, fixture::CODEC_LOSS) << "the end screen, within the codec's loss";
    EXPECT_GT(to_before, 2 * to_end) << "the tolerance tells the end screen from the one before";
}

TEST_F(KeptGameVideo, ClipOfTheLastSecondsHasThemAndTheirTones) {
    EXPECT_EQ(clip->exit_code, 0);
    EXPECT_EQ(clip->pictures, 150);
    const double clip_start_s = double(game->outcome.elapsed_us) / 1e6 + END_SCREEN_HELD_S - 5;
    std::vector<scripted::ToneRecord> in_clip;
    for (const scripted::ToneRecord& tone : game->outcome.tones)
        if (double(tone.start_us) / 1e6 >= clip_start_s) in_clip.push_back(tone);
    const std::vector<Tone> heard = tones_in(clip->sound);
    ASSERT_EQ(heard.size(), in_clip.size());
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i].start_s, tone_start_s(in_clip[i], clip_start_s), 0.003);
    EXPECT_LT(mean_difference(last_picture(*folder / "clip.mp4"),
                              png_of(game->end_screen, *folder / "end.png")),
              fixture::CODEC_LOSS);
}

} // namespace
