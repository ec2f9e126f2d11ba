#include "hosts/desktop/replay_shelf.hpp"

#include "hosts/core/captures.hpp"
#include "hosts/core/replay_files.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace desktop {

std::filesystem::path replays_folder() {
    const std::filesystem::path data = platform::data_folder();
    return data.empty() ? data : data / platform::OWN_FOLDER / "replays";
}

ReplayShelf::ReplayShelf(std::string program, std::filesystem::path folder)
    : program_(std::move(program)), folder_(std::move(folder)) {
    std::error_code missing;
    if (!std::filesystem::exists(best_file(), missing)) return;
    const replay::Decoded best = core::load_replay(best_file());
    if (best.game) best_ = best.game->final_count;
}

std::filesystem::path ReplayShelf::best_file() const {
    return folder_ / (program_ + "-best" + core::REPLAY_EXTENSION);
}

bool ReplayShelf::write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                        std::string& why) {
    if (folder_.empty()) {
        why = "no home folder to keep it in";
        return false;
    }
    if (!platform::make_folders(folder_, why)) return false;
    return platform::replace_file(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why);
}

// This program's games by the time in their names, the n-th of one second ("-n") after the
// first (which a plain sort of the names would put after it).
void ReplayShelf::remove_the_oldest() {
    std::vector<std::string> games;
    const std::string prefix = program_ + "-";
    for (const std::string& name : platform::names_in(folder_.string().c_str())) {
        const bool ours = name.size() > prefix.size() + 1 && name.rfind(prefix, 0) == 0 &&
                          name[prefix.size()] >= '0' && name[prefix.size()] <= '9' &&
                          name.ends_with(core::REPLAY_EXTENSION);
        if (ours) games.push_back(name);
    }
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
    const std::optional<WORD> best_before = best_;
    std::string said = core::game_over_words(game.final_count, best_before);
    if (!best_ || game.final_count > *best_) best_ = game.final_count;
    const std::vector<std::uint8_t> bytes = replay::encode(game);
    const std::tm local = platform::local_time(when);
    std::filesystem::path file;
    std::error_code ignored;
    for (int n = 1; n < 100; ++n) { // a second game within the same second gets "-2"
        file = folder_ / core::capture_name(program_, local, core::REPLAY_EXTENSION, n);
        if (!std::filesystem::exists(file, ignored)) break;
    }
    std::string why;
    bool written = write(file, bytes, why);
    if (written) remove_the_oldest();
    if (written && best_ == game.final_count && best_before != best_)
        written = write(best_file(), bytes, why);
    if (!written && !told_cannot_write_) {
        told_cannot_write_ = true;
        said += "\ncannot keep the game in " + folder_.string() + ": " + why;
    }
    return said;
}

} // namespace desktop
