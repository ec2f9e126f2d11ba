// Draws the five pictures and writes them into the folder given (default: the current one).
#include "tools/painter/bmp.hpp"
#include "tools/painter/pictures.hpp"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(folder);
    for (const painter::PictureFile& picture : painter::PICTURE_FILES) {
        const std::string path = (folder / picture.name).string();
        if (!painter::write_bmp(path, picture.draw())) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
