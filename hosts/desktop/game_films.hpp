#pragma once
// Alt+F12: the game just shown, saved as a video. Each game is filmed as it is shown, from the
// key that started it (a game is whatever follows a key wait, as the games kept are), on a
// thread of its own into a temporary file; when it ends (its end screen up, or a replay played
// to its end) its film is finished with the end screen held, and kept until the next game ends.
// The key moves it into the player's images folder, where screenshots go.
#include "capture/capture.hpp"
#include "hosts/desktop/video_maker.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace desktop {

class GameFilms {
  public:
    // The films are made in folder (a temporary one of the player's); each one goes when
    // another takes its place, and with the object.
    explicit GameFilms(std::filesystem::path folder);
    ~GameFilms();
    GameFilms(const GameFilms&) = delete;
    GameFilms& operator=(const GameFilms&) = delete;

    // Each complete screen the window shows at the PC's moment at_us; began_us is the moment the
    // program last stopped waiting for a key: a new one begins a new game's film, with screen.
    void shown(const capture::Frame& screen, std::int64_t at_us, std::int64_t began_us);
    void speaker(bool sounding, double hertz, std::int64_t at_us);
    // The game shown ended at at_us, its end screen up.
    void game_ended(std::int64_t at_us);
    // Saves the film of the game that ended last into a new file in images (named after the
    // program and the local time `when`, as captures are): what the player is told.
    std::string save(const std::filesystem::path& images, const std::string& program,
                     std::time_t when);

  private:
    std::filesystem::path film_path();

    std::filesystem::path folder_;
    std::unique_ptr<VideoMaker> filming_; // the game being shown
    std::int64_t began_us_ = -1;          // from this moment
    std::unique_ptr<VideoMaker> ended_;   // the game that ended last
    bool saved_ = false;                  // and saved already
    int films_ = 0;
};

} // namespace desktop
