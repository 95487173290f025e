/*
 * Keeps a copy of the pixels behind each texture while the art is drawn, then writes them out as
 * PNG pages with a JSON index. The renderer is handed to the engine before any drawing, since
 * pixels can only be caught as a texture is created. Writing then walks the sprite library, looks
 * up each sprite's texture by id among the kept copies, and gives each texture one page however
 * many sprites share it.
 */
#include "tools/bake/ArtBake.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

namespace volley {

engine::TextureId KeepingRenderer::createTexture(int width, int height, const uint32_t* argb, int strideBytes) {
    engine::TextureId id = HeadlessRenderer::createTexture(width, height, argb, strideBytes);
    // A texture made without pixels still gets its id but no entry, which is how kept() comes to
    // return null for it.
    if (!argb) return id;
    Texture& t = kept_[id];
    t.width = width;
    t.height = height;
    t.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may include padding, so the row is found through a byte
        // pointer. At width 3 and stride 16, each row copies 12 bytes and drops 4.
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(argb) +
                                                            static_cast<size_t>(y) * static_cast<size_t>(strideBytes));
        std::copy(row, row + width, t.argb.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return id;
}

const KeepingRenderer::Texture* KeepingRenderer::kept(engine::TextureId id) const {
    auto it = kept_.find(id);
    return it == kept_.end() ? nullptr : &it->second;
}

namespace {

// Cairo writes straight alpha, rounding each channel to the nearest.
bool writePng(const KeepingRenderer::Texture& t, const std::string& path) {
    // The surface borrows the kept pixels without copying them, so they must outlive it; writing
    // the PNG only reads them, which is why the const_cast does no harm. Tight rows make the
    // stride width times 4.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(t.argb.data())), CAIRO_FORMAT_ARGB32, t.width,
        t.height, t.width * 4);
    // If the surface could not be made, this returns the surface's error, so one check covers
    // both.
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool writeBakedArt(const KeepingRenderer& renderer, const engine::SpriteLibrary& library,
                   const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    nlohmann::json pages = nlohmann::json::array(), sprites = nlohmann::json::array();
    // Page numbers follow the order in which textures are first met, and sprites refer to pages by
    // that number.
    std::map<engine::TextureId, int> pageOf;
    for (const std::string& name : library.names()) {
        engine::SpriteRef s = library.get(name);
        // The page reads a region as the sprite's size: art drawn at another scale would
        // show at the wrong size there.
        if (s->pixelSize() != engine::Vec2{s->region.w, s->region.h}) {
            error = "sprite " + name + " is not drawn at full scale";
            return false;
        }
        const KeepingRenderer::Texture* texture = renderer.kept(s->texture);
        if (!texture) {
            error = "sprite " + name + " has no pixels";
            return false;
        }
        // The size is taken before the insertion, and a texture already present keeps its number:
        // textures 7, 9, 7 give pages 0, 1, 0, with `fresh` false on the third.
        auto [it, fresh] = pageOf.emplace(s->texture, static_cast<int>(pageOf.size()));
        if (fresh) {
            char file[32];
            std::snprintf(file, sizeof file, "page_%02d.png", it->second);
            if (!writePng(*texture, (dir / file).string())) {
                error = "cannot write " + (dir / file).string();
                return false;
            }
            pages.push_back({{"file", file}, {"width", texture->width}, {"height", texture->height}});
        }
        sprites.push_back({{"name", name},
                           {"page", it->second},
                           {"region", {s->region.x, s->region.y, s->region.w, s->region.h}},
                           {"pixelsPerUnit", s->pixelsPerUnit},
                           {"pivot", {s->pivot.x, s->pivot.y}},
                           {"border", {s->border[0], s->border[1], s->border[2], s->border[3]}},
                           {"textureSize", {s->textureSize.x, s->textureSize.y}}});
    }
    // Starts as an object so that an empty set is written as {} and not as null.
    nlohmann::json numbers = nlohmann::json::object();
    for (const auto& [name, value] : library.numbers()) numbers[name] = value;
    std::ofstream out(dir / "art.json");
    out << nlohmann::json{{"pages", pages}, {"sprites", sprites}, {"numbers", numbers}}.dump(1) << "\n";
    // A file that could not be opened fails this test too, as the stream is already in a failed
    // state.
    if (!out) {
        error = "cannot write " + (dir / "art.json").string();
        return false;
    }
    return true;
}

}  // namespace volley
