// Writes Orchard's icon at one size as a netpbm PAM with alpha: FILE, which pamtopng turns into
// the PNG the web app's manifest names (the browser's build has no PNG writer of its own).
//   make_icon_pam SIZE FILE      (SIZE a multiple of 16)
#include "icon/icon.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size <= 0 || size % icon::ICON_PIXELS != 0) {
        std::fprintf(stderr, "usage: make_icon_pam SIZE FILE (SIZE a multiple of %d)\n",
                     icon::ICON_PIXELS);
        return 2;
    }
    const std::vector<std::uint8_t> rgba = icon::icon_rgba(size);
    const std::string header = "P7\nWIDTH " + std::to_string(size) + "\nHEIGHT " +
                               std::to_string(size) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::ofstream file(argv[2], std::ios::binary);
    file.write(header.data(), std::streamsize(header.size()));
    file.write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
    if (!file) {
        std::fprintf(stderr, "make_icon_pam: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
