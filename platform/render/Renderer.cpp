/*
 * Reads single pixels out of an RGBA picture and saves such a picture as a PNG through Cairo. Both
 * methods take the bytes as tightly packed rows, four bytes a pixel with no padding. Where
 * VOLLEY_NO_CAIRO is defined, saving logs an error and returns false, so callers need no build
 * switch of their own.
 */
#include "platform/render/Renderer.h"

#ifndef VOLLEY_NO_CAIRO
#include <cairo.h>
#endif

#include "platform/base/Log.h"

namespace engine {

uint32_t Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Widened before multiplying so a large picture cannot overflow int. In a picture 10 wide, (3,
    // 2) starts at byte (2 * 10 + 3) * 4 = 92.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    if (i + 3 >= rgba.size()) return 0;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) | rgba[i + 3];
}

// Cairo writes the PNG: it wants premultiplied native-endian ARGB words.
#ifdef VOLLEY_NO_CAIRO
bool Picture::savePng(const std::string& path) const {
    Log::error("Picture::savePng: this build writes no pictures (" + path + ")");
    return false;
}
#else
bool Picture::savePng(const std::string& path) const {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::error("Picture::savePng: empty picture for " + path);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface, not null, so it is destroyed here too.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length and may pad it, so rows are addressed by stride, not by width *
    // 4.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        const uint8_t* src = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x, src += 4) {
            uint32_t a = src[3];
            // Adding 127 rounds to nearest: 201 at alpha 128 gives 101, where plain division gives
            // 100.
            uint32_t r = (src[0] * a + 127) / 255, g = (src[1] * a + 127) / 255, b = (src[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Needed after writing to the memory directly, or Cairo may go on using what it knew before.
    cairo_surface_mark_dirty(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        Log::error("Picture::savePng: cannot write " + path + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}
#endif

}  // namespace engine
