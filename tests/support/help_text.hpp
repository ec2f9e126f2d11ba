#pragma once
// What `orchard --help` prints; nothing when the options are not taken as asking for it.
#include "hosts/desktop/options.hpp"

#include <optional>
#include <string>

namespace fixture {

inline std::optional<std::string> help_text() {
    const char* argv[] = {"orchard", "--help"};
    desktop::Options options;
    std::string output;
    bool to_stderr = false;
    if (desktop::parse_options(2, argv, "orchard", options, output, to_stderr) != 0)
        return std::nullopt;
    return output;
}

} // namespace fixture
