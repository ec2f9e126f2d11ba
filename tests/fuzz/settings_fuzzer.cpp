// libFuzzer over the settings file: any bytes as orchard.ini, read, rewritten and read again.
#include "fuzz/settings_harness.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string failure;
    if (!fuzz::settings_round_trip({reinterpret_cast<const char*>(data), size}, failure)) {
        std::fprintf(stderr, "settings: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
