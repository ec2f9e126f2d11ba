/*
 * Films run through two slots: a new start moment opens a film in `filming_`, pictures and speaker
 * changes feed it, and the game's end moves it to `ended_`, the slot that saving reads. An ended
 * film's temporary file is deleted here only while `saved_` is false, since a save has already
 * taken the file away.
 */
#include "hosts/desktop/game_films.hpp"

#include "hosts/core/captures.hpp"
#include "hosts/desktop/captures.hpp"
#include "platform/platform.hpp"

#include <random>
#include <system_error>

namespace desktop {
namespace {

std::string words_of(const std::error_code& error) {
    return error.category() == std::generic_category() ? platform::fault_words(error.value())
                                                       : error.message();
}

} // namespace

GameFilms::GameFilms(std::filesystem::path folder) : folder_(std::move(folder)) {}

GameFilms::~GameFilms() {
    filming_.reset(); // given up: nothing of it is left
    if (ended_ && ended_->wait().empty() && !saved_) {
        std::error_code ignored;
        std::filesystem::remove(ended_->path(), ignored);
    }
}

// A name of this run's own: two programs running at once never share a film.
std::filesystem::path GameFilms::film_path() {
    static const unsigned run = std::random_device{}();
    return folder_ /
           ("orchard-film-" + std::to_string(run) + "-" + std::to_string(++films_) + ".mp4");
}

void GameFilms::shown(const capture::Frame& screen, std::int64_t at_us, std::int64_t began_us) {
    // The start value -1 lets a game that began at moment 0 open a film too. A game that never
    // ended loses its film here, replaced by the new one.
    if (began_us != began_us_) {
        began_us_ = began_us;
        filming_ = std::make_unique<VideoMaker>(film_path(), began_us);
    }
    // After the game's end `filming_` is empty, so later screens with the same `began_us` are
    // dropped until a new moment comes.
    if (filming_) filming_->shown(screen, at_us);
}

void GameFilms::speaker(bool sounding, double hertz, std::int64_t at_us) {
    if (filming_) filming_->speaker(sounding, hertz, at_us);
}

void GameFilms::game_ended(std::int64_t at_us) {
    if (!filming_) return;
    filming_->finish(at_us + std::int64_t(core::END_SCREEN_STAYS_US));
    // The earlier film's file must go before the move below, which drops the only object that
    // knows its path.
    if (ended_ && !saved_ && ended_->wait().empty()) {
        std::error_code ignored;
        std::filesystem::remove(ended_->path(), ignored);
    }
    ended_ = std::move(filming_);
    saved_ = false;
}

std::string GameFilms::save(const std::filesystem::path& images, const std::string& program,
                            std::time_t when) {
    // A game in progress doesn't block saving: the film that ended before it is still here.
    if (!ended_)
        return filming_ ? "a game is saved as a video once it has ended"
                        : "no game has ended yet to save as a video";
    if (saved_) return "that game's video is saved already";
    const std::string why = ended_->wait();
    if (!why.empty()) return "cannot make the game's video: " + why;
    CaptureFile made = create_capture(images, program, when, ".mp4");
    if (!made.file)
        return made.path.empty() ? "cannot keep the video: " + made.why
                                 : "cannot write " + made.path.string() + ": " + made.why;
    // The new file only holds the name; it is closed so that the rename can replace it.
    std::fclose(made.file);
    std::error_code error;
    std::filesystem::rename(ended_->path(), made.path, error);
    if (error) { // another disk than the temporary folder's: copied there
        error.clear();
        std::filesystem::copy_file(ended_->path(), made.path,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            // The words are taken first because the removal overwrites `error`.
            const std::string words = words_of(error);
            std::filesystem::remove(made.path, error);
            return "cannot write " + made.path.string() + ": " + words;
        }
        std::filesystem::remove(ended_->path(), error);
    }
    // Set only on success, so a failed save can be tried again.
    saved_ = true;
    return "video saved to " + made.path.string();
}

} // namespace desktop
