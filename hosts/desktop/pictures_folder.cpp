/*
 * Picks the folder for the pictures by trying candidates in order and taking the first that holds
 * at least one of the names. Nothing is opened or created here.
 */
#include "hosts/desktop/pictures_folder.hpp"

#include "pc/files.hpp"
#include "platform/platform.hpp"

#include <system_error>
#include <utility>

#ifndef ORCHARD_BUILD_PICTURES
#define ORCHARD_BUILD_PICTURES ""
#endif

namespace desktop {

bool holds_a_picture(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::error_code error;
        // The exact name is tried first, then one differing in case. The error code keeps an
        // unreadable folder from throwing, so it counts as no match.
        if (std::filesystem::is_regular_file(folder / name, error) ||
            !pc::case_insensitive_match(folder.string().c_str(), name.c_str()).empty())
            return true;
    }
    return false;
}

std::filesystem::path pictures_folder(const std::string& given,
                                      const std::vector<std::filesystem::path>& candidates,
                                      const std::vector<std::string>& names) {
    // Taken without looking for pictures in it, so a wrong folder is not replaced by a candidate.
    if (!given.empty()) return platform::path_of(given);
    for (const std::filesystem::path& folder : candidates)
        if (holds_a_picture(folder, names)) return folder;
    return ".";
}

std::vector<std::filesystem::path> picture_folder_candidates(const std::filesystem::path& program) {
    // The order is the priority: a picture in the current folder wins over the installed ones.
    std::vector<std::filesystem::path> candidates{"."};
    for (std::filesystem::path& folder : platform::installed_data_folders(program))
        candidates.push_back(std::move(folder));
    if (*ORCHARD_BUILD_PICTURES) candidates.emplace_back(ORCHARD_BUILD_PICTURES);
    return candidates;
}

} // namespace desktop
