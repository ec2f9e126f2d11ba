// Writes Orchard's icon for the desktop's icon theme: FOLDER/<size>x<size>/apps/orchard.png.
//   make_icons FOLDER
#include "capture/capture.hpp"
#include "icon/icon.hpp"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    // Each size is a multiple of 16, as make_icon_pam also demands of its SIZE.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        // Makes the missing parents too and accepts folders already there, so a second run into
        // the same FOLDER works.
        std::filesystem::create_directories(folder);
        const capture::Image image{size, size, icon::icon_rgba(size), true};
        // The first failure ends the run; sizes written before it stay on disk.
        if (!capture::write_png((folder / "orchard.png").string(), image)) {
            std::fprintf(stderr, "make_icons: cannot write into %s\n", folder.string().c_str());
            return 1;
        }
    }
    return 0;
}
