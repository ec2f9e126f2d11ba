// Alt+F12's films, as the window hands them its screens and the speaker's switches at their PC
// moments: the game that ended last is saved as a video from the key that started it to its
// end screen held, with its tones, decoded again by FFmpeg's programs; before a game has ended
// there is none to save; a film not saved leaves nothing behind.
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/game_films.hpp"
#include "support/decoded_video.hpp"
#include "support/system.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t S = 1'000'000;

// The whole screen in one colour.
capture::Frame screen_of(BYTE red, BYTE green, BYTE blue) {
    capture::Frame frame;
    frame.pixels.fill(1);
    frame.colours[1] = {red, green, blue};
    return frame;
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

class GameFilmsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(films);
        std::filesystem::create_directories(images);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // A game begun at 1 s by a key: red, then green from 2 s, a tone from 1.5 s to 1.6 s, its
    // end screen (blue) at 3 s.
    static void play_a_game(desktop::GameFilms& recorder, std::int64_t offset = 0) {
        recorder.shown(screen_of(63, 0, 0), offset + 1 * S, offset + 1 * S);
        recorder.speaker(true, 440, offset + 3 * S / 2);
        recorder.speaker(false, 440, offset + 16 * S / 10);
        recorder.shown(screen_of(0, 63, 0), offset + 2 * S, offset + 1 * S);
        recorder.shown(screen_of(0, 0, 63), offset + 3 * S, offset + 1 * S);
        recorder.game_ended(offset + 3 * S);
    }
    std::filesystem::path folder = fixture::make_scratch_folder("game_films_");
    std::filesystem::path films = folder / "films", images = folder / "images";
};

TEST_F(GameFilmsTest, TheGameThatEndedIsSavedFromItsKeyToItsEndScreenHeldWithItsTone) {
    desktop::GameFilms recorder(films);
    play_a_game(recorder);
    const std::string said = recorder.save(images, "orchard", 0);
    const std::vector<std::filesystem::path> saved = files_in(images);
    ASSERT_EQ(saved.size(), 1u) << said;
    EXPECT_EQ(said, "video saved to " + saved[0].string());
    EXPECT_EQ(saved[0].extension(), ".mp4");
    // From the key at 1 s to the end screen at 3 s, held 3 s more.
    EXPECT_EQ(fixture::pictures_in(saved[0]), 5 * 30);
    const std::vector<fixture::Tone> tones = fixture::tones_in(fixture::sound_of(saved[0]));
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].start_s, 0.5, 0.003);
    EXPECT_NEAR(tones[0].length_s, 0.1, 0.004);
    EXPECT_NEAR(tones[0].hertz, 440, 5);
    const std::vector<std::uint8_t> last = fixture::last_picture(saved[0]);
    ASSERT_FALSE(last.empty());
    EXPECT_NEAR(last[0], 0, fixture::CODEC_LOSS);
    EXPECT_NEAR(last[2], 255, fixture::CODEC_LOSS) << "the end screen, blue";
    EXPECT_TRUE(files_in(films).empty()) << "the film moved, not copied";
}

TEST_F(GameFilmsTest, BeforeAGameEndedThereIsNoneToSave) {
    desktop::GameFilms recorder(films);
    EXPECT_EQ(recorder.save(images, "orchard", 0), "no game has ended yet to save as a video");
    recorder.shown(screen_of(63, 0, 0), 1 * S, 1 * S);
    EXPECT_EQ(recorder.save(images, "orchard", 0), "a game is saved as a video once it has ended");
    EXPECT_TRUE(files_in(images).empty());
}

TEST_F(GameFilmsTest, TheLastGameStaysSavableWhileTheNextIsPlayedAndOnceSaidSaved) {
    desktop::GameFilms recorder(films);
    play_a_game(recorder);
    recorder.shown(screen_of(63, 63, 0), 4 * S, 4 * S); // a key: the next game begins
    EXPECT_EQ(recorder.save(images, "orchard", 0).rfind("video saved to ", 0), 0u);
    EXPECT_EQ(recorder.save(images, "orchard", 0), "that game's video is saved already");
    EXPECT_EQ(files_in(images).size(), 1u);
}

TEST_F(GameFilmsTest, FilmsNotSavedLeaveNothingBehind) {
    {
        desktop::GameFilms recorder(films);
        play_a_game(recorder);
        play_a_game(recorder, 10 * S); // the first one's film gives way
        recorder.shown(screen_of(63, 63, 0), 20 * S, 20 * S);
        EXPECT_LE(files_in(films).size(), 2u);
    }
    EXPECT_TRUE(files_in(films).empty());
}

TEST_F(GameFilmsTest, AFolderThatTakesNoVideoIsSaid) {
    desktop::GameFilms recorder(films);
    play_a_game(recorder);
    const std::filesystem::path not_a_folder = folder / "plain";
    { std::ofstream(not_a_folder) << "x"; }
    const std::string said = recorder.save(not_a_folder / "images", "orchard", 0);
    EXPECT_EQ(said.rfind("cannot write " + (not_a_folder / "images").string(), 0), 0u) << said;
}

} // namespace

// Shift+F12 with the recording setting at video: the screens and the tones from the key that
// started it to the key that stopped it.
TEST(VideoRecording, ShiftF12RecordsTheScreensAndTheirSoundUntilItStops) {
    const std::filesystem::path folder = fixture::make_scratch_folder("video_recording_");
    std::vector<std::string> said;
    desktop::Captures captures(
        "orchard", [&said](const std::string& s) { said.push_back(s); }, folder);
    captures.record_videos(true);
    captures.toggle_recording(screen_of(63, 0, 0), 10 * S);
    ASSERT_TRUE(captures.recording());
    captures.speaker(true, 440, 11 * S);
    captures.speaker(false, 440, 11 * S + S / 10);
    captures.showing(screen_of(0, 0, 63), 12 * S);
    captures.toggle_recording(screen_of(0, 0, 63), 14 * S);
    EXPECT_FALSE(captures.recording());
    const std::vector<std::filesystem::path> saved = files_in(folder);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "recording a video to " + saved[0].string() + " (Shift+F12 stops)");
    EXPECT_EQ(said[1], "video saved to " + saved[0].string());
    EXPECT_EQ(fixture::pictures_in(saved[0]), 4 * 30);
    const std::vector<fixture::Tone> tones = fixture::tones_in(fixture::sound_of(saved[0]));
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].start_s, 1, 0.003);
    std::filesystem::remove_all(folder);
}
