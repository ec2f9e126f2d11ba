// libFuzzer over the picture chain: any bytes as a picture file.
#include "fuzz/picture_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::show_picture_bytes(data, size);
    return 0;
}
