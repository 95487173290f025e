// volley_palette PICTURE [MIN_DELTA_E MIN_CONTRAST]: the block palette's figures in a
// picture of the open settings sheet (volley --shots: 08_home_settings.png); with the
// two targets, exit 1 when a figure falls short.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

#include "tools/palette/PaletteCheck.h"

// Exit code 2 means nothing could be measured (wrong arguments, unreadable picture, no swatches),
// which keeps it apart from 1, a figure below its target.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: volley_palette PICTURE [MIN_DELTA_E MIN_CONTRAST]\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    // RGBA32 puts the bytes in memory as r, g, b, a on any byte order, which is how the measuring
    // code indexes them.
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    // Freeing null does nothing, so a failed load and a failed conversion can share the check
    // below.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        std::fprintf(stderr, "volley_palette: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 2;
    }
    volley::palettecheck::Picture picture{rgba->w, rgba->h, {}};
    // Copied row by row because a surface's pitch may exceed width × 4, and the picture must hold
    // no padding between rows.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        picture.rgba.insert(picture.rgba.end(), row, row + static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    const volley::palettecheck::Report report = volley::palettecheck::measure(picture);
    if (report.swatches.empty()) {
        std::fprintf(stderr, "volley_palette: %s does not show the settings sheet's swatches\n", argv[1]);
        return 2;
    }
    std::fputs(report.text().c_str(), stdout);
    if (argc == 4 && (report.worstDeltaE() < std::strtof(argv[2], nullptr) ||
                      report.worstContrast() < std::strtof(argv[3], nullptr)))
        return 1;
    return 0;
}
