// libFuzzer over the replay file: any bytes as a file, and sealed as a file's body, read,
// written and read again.
#include "fuzz/replay_harness.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string failure;
    if (!fuzz::replay_round_trip({data, size}, failure)) {
        std::fprintf(stderr, "replay: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
