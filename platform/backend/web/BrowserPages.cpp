#include "platform/backend/web/BrowserPages.h"

#include <emscripten.h>

#include <vector>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/web/BakedArt.h"

namespace engine {

namespace {

EM_JS(int, decodedPageSize, (const char* path, int* size), {
    var bitmap = Module.bakedPages && Module.bakedPages[UTF8ToString(path)];
    if (!bitmap) return 0;
    HEAP32[size >> 2] = bitmap.width;
    HEAP32[(size >> 2) + 1] = bitmap.height;
    return 1;
});

EM_JS(int, pageDecoded, (const char* path), {
    return Module.bakedPages && Module.bakedPages[UTF8ToString(path)] ? 1 : 0;
});

// Into the texture SDL has bound: an ImageBitmap goes up as it is (WebGL ignores the
// unpack flags for one; art.js decoded it with straight alpha and no colour change).
EM_JS(int, uploadDecodedPage, (const char* path), {
    try {
        GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, 0, 0, GLctx.RGBA, GLctx.UNSIGNED_BYTE,
                            Module.bakedPages[UTF8ToString(path)]);
        return 1;
    } catch (e) {
        console.warn(UTF8ToString(path) + ': ' + e);
        return 0;
    }
});

// Straight-alpha RGBA bytes at `rgba` (width × height × 4), through a 2D canvas.
EM_JS(void, readDecodedPage, (const char* path, uint8_t* rgba), {
    var bitmap = Module.bakedPages[UTF8ToString(path)];
    var canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    var g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    HEAPU8.set(g.getImageData(0, 0, bitmap.width, bitmap.height).data, rgba);
});

// Once on the GPU, the browser's copy goes.
EM_JS(void, forgetDecodedPage, (const char* path), {
    var name = UTF8ToString(path), bitmap = Module.bakedPages[name];
    if (bitmap) bitmap.close();
    delete Module.bakedPages[name];
});

}  // namespace

TextureId readBrowserPage(Renderer& renderer, const std::string& path, Vec2& size, std::string& err) {
    int wh[2] = {static_cast<int>(size.x), static_cast<int>(size.y)};
    auto* sdl = dynamic_cast<SdlRenderer*>(&renderer);
    const bool gl = sdl && !sdl->isSoftware();
    if (!decodedPageSize(path.c_str(), wh) && !(gl && wh[0] > 0 && wh[1] > 0)) {
        err = path + ": the browser did not decode it";
        return 0;
    }
    size = {static_cast<float>(wh[0]), static_cast<float>(wh[1])};
    TextureId texture = 0;
    // The page's renderer is SDL's (BrowserLoop); WebGL takes the picture as it is,
    // uploaded when first drawn or between frames (BrowserLoop), the browser's copy
    // kept until then.
    if (gl) {
        texture = sdl->createGlTexture(
            wh[0], wh[1],
            [path] {
                const bool uploaded = uploadDecodedPage(path.c_str()) != 0;
                forgetDecodedPage(path.c_str());
                return uploaded;
            },
            [path] { return pageDecoded(path.c_str()) != 0; });
    } else {
        std::vector<uint8_t> rgba(static_cast<size_t>(wh[0]) * static_cast<size_t>(wh[1]) * 4);
        readDecodedPage(path.c_str(), rgba.data());
        forgetDecodedPage(path.c_str());
        texture = textureFromRgba(renderer, wh[0], wh[1], rgba.data());
    }
    if (!texture) err = path + ": no texture for it";
    return texture;
}

}  // namespace engine
