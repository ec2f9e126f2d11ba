#pragma once
// Which folder the PC's current folder is, where the program opens its five pictures: the one
// the player names; else the current folder when it holds any of the pictures; else the
// installed pictures beside the program (../share/orchard), or where the build installs them;
// else the pictures the build tree drew; and when none of these holds one, the current folder.
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// Any of the names (the program's pictures), matched as the PC's DOS matches a name.
bool holds_a_picture(const std::filesystem::path& folder, const std::vector<std::string>& names);

// The first of the candidates that holds a picture, else the current folder ("."). given (from
// --pictures or the settings) wins whenever it is not empty.
std::filesystem::path pictures_folder(const std::string& given,
                                      const std::vector<std::filesystem::path>& candidates,
                                      const std::vector<std::string>& names);

// The candidates for this program, found from its own path: the current folder, the installed
// folders and the build tree's.
std::vector<std::filesystem::path> picture_folder_candidates(const std::filesystem::path& program);

} // namespace desktop
