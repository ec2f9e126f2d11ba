#include "hosts/desktop/replay_shelf.hpp"

#include "hosts/core/captures.hpp"
#include "hosts/core/replay_files.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace desktop {
namespace {

std::string_view text_of(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::filesystem::path replays_folder() {
    const std::filesystem::path data = platform::data_folder();
    return data.empty() ? data : data / platform::OWN_FOLDER / "replays";
}

ReplayShelf::ReplayShelf(std::string program, std::filesystem::path folder)
    : program_(std::move(program)), folder_(std::move(folder)), best_(best_kept()) {}

std::filesystem::path ReplayShelf::best_file() const {
    return folder_ / (program_ + "-best" + core::REPLAY_EXTENSION);
}

bool ReplayShelf::is_game_file(const std::string& name) const {
    const std::string prefix = program_ + "-";
    return name.size() > prefix.size() + 1 && name.rfind(prefix, 0) == 0 &&
           name[prefix.size()] >= '0' && name[prefix.size()] <= '9' &&
           name.ends_with(core::REPLAY_EXTENSION);
}

std::optional<WORD> ReplayShelf::best_kept() const {
    std::error_code missing;
    if (folder_.empty() || !std::filesystem::exists(best_file(), missing)) return std::nullopt;
    const replay::Decoded best = core::load_replay(best_file());
    if (!best.game) return std::nullopt;
    return best.game->final_count;
}

bool ReplayShelf::make_folder(std::string& why) {
    if (folder_.empty()) {
        why = "no home folder to keep it in";
        return false;
    }
    return platform::make_folders(folder_, why);
}

// Under the first name of its second that no game has, however many copies of the program
// keep games in that second: a name taken meanwhile is passed by, never written over.
bool ReplayShelf::write_game(const std::vector<std::uint8_t>& bytes, std::time_t when,
                             std::string& why) {
    const std::tm local = platform::local_time(when);
    for (int n = 1; n < 100; ++n) { // a second game within the same second gets "-2"
        const std::filesystem::path file =
            folder_ / core::capture_name(program_, local, core::REPLAY_EXTENSION, n);
        switch (platform::write_new_file(file, text_of(bytes), why)) {
        case platform::NewFile::WRITTEN:
            return true;
        case platform::NewFile::NAME_TAKEN:
            break;
        case platform::NewFile::FAILED:
            return false;
        }
    }
    why = "every name of that second is taken";
    return false;
}

// The best is read again just before it is compared, and replaced only if it is still the file
// that was read: a better game kept meanwhile by another copy of the program is compared again.
bool ReplayShelf::keep_if_best(const replay::Game& game, const std::vector<std::uint8_t>& bytes,
                               std::optional<WORD>& best_before, std::string& why) {
    for (int attempt = 1;; ++attempt) {
        const platform::FileStamp read = platform::stamp_of(best_file());
        best_before = best_kept();
        if (best_ && (!best_before || *best_before < *best_)) best_before = best_; // this run's
        if (best_before && game.final_count <= *best_before) return true;
        if (platform::replace_file(best_file(), text_of(bytes), why, &read)) return true;
        if (attempt == 3 || platform::stamp_of(best_file()) == read) return false; // a fault
    }
}

// This program's games by the time in their names, the n-th of one second ("-n") after the
// first (which a plain sort of the names would put after it).
void ReplayShelf::remove_the_oldest() {
    std::vector<std::string> games;
    for (const std::string& name : platform::names_in(folder_.string().c_str()))
        if (is_game_file(name)) games.push_back(name);
    const std::string prefix = program_ + "-";
    const auto played = [&](const std::string& name) {
        const std::string moment = name.substr(
            prefix.size(), name.size() - prefix.size() - std::strlen(core::REPLAY_EXTENSION));
        constexpr std::size_t STAMP = 15; // YYYYMMDD-HHMMSS
        const int n = moment.size() > STAMP + 1 ? std::atoi(moment.c_str() + STAMP + 1) : 1;
        return std::pair(moment.substr(0, STAMP), n);
    };
    std::sort(games.begin(), games.end(),
              [&](const std::string& a, const std::string& b) { return played(a) < played(b); });
    std::error_code ignored;
    for (std::size_t i = 0; i + KEPT_GAMES < games.size(); ++i)
        std::filesystem::remove(folder_ / games[i], ignored);
}

std::string ReplayShelf::keep(const replay::Game& game, std::time_t when) {
    const std::vector<std::uint8_t> bytes = replay::encode(game);
    std::optional<WORD> best_before = best_;
    std::string why;
    bool kept = make_folder(why) && write_game(bytes, when, why);
    if (kept) {
        remove_the_oldest();
        // What a copy of the program killed in the middle of a save left behind.
        platform::remove_stale_temporaries(
            folder_, [this](const std::string& name) { return is_game_file(name); });
        kept = keep_if_best(game, bytes, best_before, why);
    }
    best_ = std::max(best_before.value_or(0), game.final_count);
    std::string said = core::game_over_words(game.final_count, best_before);
    if (!kept && !told_cannot_write_) {
        told_cannot_write_ = true;
        said += "\ncannot keep the game" + (folder_.empty() ? "" : " in " + folder_.string()) +
                ": " + why;
    }
    return said;
}

} // namespace desktop
