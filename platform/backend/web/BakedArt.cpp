/*
 * Loads a JSON table of pages and sprites into the renderer and the sprite library. The pages are
 * read first, each through the given page reader, because a sprite refers to its page by index and
 * takes over that page's texture. The default reader decodes a PNG and passes the pixels on to be
 * premultiplied, and another reader can share that last step. The first bad page or sprite ends
 * the load with a logged reason.
 */
#include "platform/backend/web/BakedArt.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <memory>
#include <vector>

#include "platform/base/Log.h"
#include "platform/io/Json.h"
#include "platform/io/TextFile.h"

namespace engine {

namespace {

// A 2048-pixel page is 16 MiB of pixels, so its PNG, even of noise, stays under this;
// today's pages are under 1 MB and the table 60 KB.
constexpr size_t kMaxBakedFileBytes = 32u << 20;

// Kept in the order of the table's "pages", which is what a sprite's index counts. Sprites take
// just the texture from here; their textureSize comes from their own entry.
struct Page {
    TextureId texture = 0;
    Vec2 size;
};

// The array must have exactly n entries, and out needs room for n floats. When an entry is not a
// number, those before it have already been written.
bool readFloats(const Json& o, const char* field, float* out, size_t n, std::string& err) {
    auto it = o.find(field);
    if (it == o.end() || !it->is_array() || it->size() != n) {
        err = std::string("\"") + field + "\" should be " + std::to_string(n) + " numbers";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) {
            err = std::string("\"") + field + "\" should hold numbers";
            return false;
        }
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

// The chain stops at the first field that fails, so err speaks of that one and s may be left half
// filled; loadBakedArt then drops the sprite.
bool readSprite(const Json& o, const std::vector<Page>& pages, Sprite& s, std::string& err) {
    int page = -1;
    float region[4], pivot[2], size[2];
    if (!readString(o, "name", s.name, err) || !readInt(o, "page", page, err) ||
        !readFloat(o, "pixelsPerUnit", s.pixelsPerUnit, err) || !readFloats(o, "region", region, 4, err) ||
        !readFloats(o, "pivot", pivot, 2, err) || !readFloats(o, "border", s.border, 4, err) ||
        !readFloats(o, "textureSize", size, 2, err))
        return false;
    // With two pages, 0 and 1 pass and 2 is refused, so the index below stays within the vector.
    if (page < 0 || page >= static_cast<int>(pages.size())) {
        err = "page " + std::to_string(page) + " is not one of the " + std::to_string(pages.size());
        return false;
    }
    s.texture = pages[static_cast<size_t>(page)].texture;
    s.region = {region[0], region[1], region[2], region[3]};
    s.pivot = {pivot[0], pivot[1]};
    s.textureSize = {size[0], size[1]};
    return true;
}

}  // namespace

// Premultiplied for createTexture, which takes the pixels as drawn.
TextureId textureFromRgba(Renderer& renderer, int width, int height, const uint8_t* rgba) {
    std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
    const uint8_t* p = rgba;
    for (uint32_t& px : argb) {
        const uint32_t a = p[3];
        // Adding 127 rounds to the nearest value instead of down: 201 at alpha 128 is 25728, which
        // gives 101 where plain division gives 100. Alpha 255 leaves a colour unchanged and alpha
        // 0 makes it 0.
        const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
        px = (a << 24) | (r << 16) | (g << 8) | b;
        p += 4;
    }
    // The rows are packed without padding, so one row is width × 4 bytes.
    return renderer.createTexture(width, height, argb.data(), width * 4);
}

TextureId readPngPage(Renderer& renderer, const std::string& path, Vec2& size, std::string& err) {
    Result<std::string> bytes = readTextFile(path, kMaxBakedFileBytes);
    if (!bytes) {
        err = bytes.error();
        return 0;
    }
    int w = 0, h = 0, channels = 0;
    const std::string& png = bytes.value();
    // The 4 asks for RGBA whatever the file holds, which textureFromRgba relies on as it steps
    // four bytes a pixel; channels receives the file's own count and is not used. The pointer
    // frees the pixels on every return.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &w, &h,
                              &channels, 4),
        stbi_image_free);
    if (!rgba) {
        err = path + ": " + stbi_failure_reason();
        return 0;
    }
    // The decoded size replaces the one the table gave.
    size = {static_cast<float>(w), static_cast<float>(h)};
    const TextureId texture = textureFromRgba(renderer, w, h, rgba.get());
    if (!texture) err = path + ": no texture for it";
    return texture;
}

bool loadBakedArt(Renderer& renderer, SpriteLibrary& library, const std::string& dir, const PageReader& readPage) {
    const std::string table = dir + "/art.json";
    auto fail = [&table](const std::string& why) {
        Log::error("baked art " + table + ": " + why);
        return false;
    };
    Result<std::string> text = readTextFile(table, kMaxBakedFileBytes);
    if (!text) return fail(text.error());
    Result<Json> doc = parseJson(text.value());
    if (!doc) return fail(doc.error());
    const Json& art = doc.value();
    // A const Json cannot add a missing key, so both keys are tested before [] is used on them.
    if (!art.is_object() || !art.contains("pages") || !art["pages"].is_array() || !art.contains("sprites") ||
        !art["sprites"].is_array())
        return fail("expected an object with \"pages\" and \"sprites\"");

    std::vector<Page> pages;
    std::string err;
    for (const Json& p : art["pages"]) {
        std::string file;
        if (!p.is_object() || !readString(p, "file", file, err)) return fail("a page: " + err);
        if (file.find('/') != std::string::npos) return fail("a page outside the folder: " + file);
        Page page;
        // The size is optional and is passed on when both numbers read, otherwise it stays 0 × 0.
        // A reader such as readBrowserPage can make a texture from it before the picture has come.
        if (int w = 0, h = 0; p.contains("width") && p.contains("height") && readInt(p, "width", w, err) &&
                              readInt(p, "height", h, err))
            page.size = {static_cast<float>(w), static_cast<float>(h)};
        page.texture = readPage(renderer, dir + "/" + file, page.size, err);
        if (!page.texture) return fail(err);
        pages.push_back(page);
    }
    for (const Json& o : art["sprites"]) {
        auto sprite = std::make_shared<Sprite>();
        if (!o.is_object() || !readSprite(o, pages, *sprite, err)) return fail("a sprite: " + err);
        library.add(std::move(sprite));
    }
    // The numbers are optional: a table without them still loads, and an entry that is not a
    // number is passed over.
    if (art.contains("numbers") && art["numbers"].is_object())
        for (const auto& [name, value] : art["numbers"].items())
            if (value.is_number()) library.setNumber(name, value.get<float>());
    Log::info("baked art: " + std::to_string(art["sprites"].size()) + " sprites on " + std::to_string(pages.size()) +
              " pages");
    return true;
}

}  // namespace engine
