/*
 * Decodes a GIF with giflib and paints its frames in order onto one canvas, noting each frame's
 * delay and colour table on the way. When the file cannot be opened, the result keeps its defaults
 * and opened stays false.
 */
#include "support/gif_reader.hpp"

#include <gif_lib.h>

namespace fixture {

GifFile read_gif(const std::filesystem::path& path, bool pictures) {
    GifFile file;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
    if (!gif) return file;
    file.opened = true;
    file.read = DGifSlurp(gif) == GIF_OK;
    file.width = gif->SWidth;
    file.height = gif->SHeight;
    file.file_colours = gif->SColorMap != nullptr;
    // Every pixel starts black and stays so until a frame paints it.
    std::vector<GifColour> canvas(std::size_t(file.width * file.height));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        file.delays_cs.push_back(control.DelayTime);
        file.own_colours.push_back(image.ImageDesc.ColorMap != nullptr);
        // its own colours, or the file's
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        file.colour_counts.push_back(colours ? colours->ColorCount : 0);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; colours && y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const GifByteType index = image.RasterBits[y * d.Width + x];
                // A transparent pixel keeps what earlier frames painted. giflib gives -1 for a
                // frame without transparency, which no index equals.
                if (index == control.TransparentColor) continue;
                const GifColorType& c = colours->Colors[index];
                // A frame may cover part of the screen: on a width of 320, the first pixel of a
                // frame at Left 10, Top 2 lands at 650.
                canvas[std::size_t((d.Top + y) * file.width + d.Left + x)] = {c.Red, c.Green,
                                                                              c.Blue};
            }
        // This has to be a copy, since later frames go on painting the same canvas.
        if (pictures) file.shown.push_back(canvas);
    }
    file.last_shown = std::move(canvas);
    DGifCloseFile(gif, &error);
    return file;
}

} // namespace fixture
