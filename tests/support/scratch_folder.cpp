/*
 * Draws random names until one of them makes a new folder. Creating the folder is itself the test
 * for a free name, so two processes cannot both be given the same one.
 */
#include "support/system.hpp"

#include <random>
#include <stdexcept>
#include <string>

namespace fixture {

std::filesystem::path make_scratch_folder(std::string_view prefix,
                                          const std::filesystem::path& parent) {
    static std::mt19937_64 chosen{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        // 36 leaves out the null character that ends the array.
        for (int i = 0; i < 6; ++i) name += letters[chosen() % 36];
        const std::filesystem::path folder = parent / name;
        if (std::filesystem::create_directory(folder)) return folder; // false: the name was taken
    }
    throw std::runtime_error("no scratch folder could be made");
}

} // namespace fixture
