// Bakes the game's art for builds that cannot draw it (the browser has no Cairo):
//   volley_bake DIR  ->  DIR/art.json and DIR/page_NN.png
// Every set is drawn as the game draws it at start, through a renderer that keeps the
// pixels it is given. The pages are PNG with straight alpha; premultiplying them again
// on load gives back exactly the pixels drawn here. art.json lists the pages, every
// sprite (page, region in pixels, pixels per unit, pivot, border, texture size) and
// the art's numbers (SpriteLibrary::numbers).
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "assets/art/ArtQueue.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace {

struct KeptTexture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // premultiplied, tightly packed
};

class KeepingRenderer : public engine::HeadlessRenderer {
public:
    using HeadlessRenderer::HeadlessRenderer;
    engine::TextureId createTexture(int width, int height, const uint32_t* argb, int strideBytes) override {
        engine::TextureId id = HeadlessRenderer::createTexture(width, height, argb, strideBytes);
        if (!argb) return id;
        KeptTexture& t = kept[id];
        t.width = width;
        t.height = height;
        t.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(argb) +
                                                                static_cast<size_t>(y) * static_cast<size_t>(strideBytes));
            std::copy(row, row + width, t.argb.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        return id;
    }
    std::map<engine::TextureId, KeptTexture> kept;
};

bool writePng(const KeptTexture& t, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(t.argb.data())), CAIRO_FORMAT_ARGB32, t.width,
        t.height, t.width * 4);
    cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volley_bake DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "volley_bake: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    engine::Engine eng(1);
    auto owned = std::make_unique<KeepingRenderer>(1080, 1920);
    KeepingRenderer& renderer = *owned;
    eng.addSubsystem<engine::RenderSystem>(std::move(owned));
    volley::addEngineServices(eng, {false, ""});
    volley::registerGame(eng);
    volley::drawPendingArt(eng);

    const engine::SpriteLibrary& library = engine::SpriteLibrary::shared();
    nlohmann::json pages = nlohmann::json::array(), sprites = nlohmann::json::array();
    std::map<engine::TextureId, int> pageOf;
    for (const std::string& name : library.names()) {
        engine::SpriteRef s = library.get(name);
        auto kept = renderer.kept.find(s->texture);
        if (kept == renderer.kept.end()) {
            std::fprintf(stderr, "volley_bake: sprite %s has no pixels\n", name.c_str());
            return 1;
        }
        auto [it, fresh] = pageOf.emplace(s->texture, static_cast<int>(pageOf.size()));
        if (fresh) {
            char file[32];
            std::snprintf(file, sizeof file, "page_%02d.png", it->second);
            if (!writePng(kept->second, (dir / file).string())) {
                std::fprintf(stderr, "volley_bake: cannot write %s\n", (dir / file).c_str());
                return 1;
            }
            pages.push_back({{"file", file}, {"width", kept->second.width}, {"height", kept->second.height}});
        }
        sprites.push_back({{"name", name},
                           {"page", it->second},
                           {"region", {s->region.x, s->region.y, s->region.w, s->region.h}},
                           {"pixelsPerUnit", s->pixelsPerUnit},
                           {"pivot", {s->pivot.x, s->pivot.y}},
                           {"border", {s->border[0], s->border[1], s->border[2], s->border[3]}},
                           {"textureSize", {s->textureSize.x, s->textureSize.y}}});
    }
    nlohmann::json numbers = nlohmann::json::object();
    for (const auto& [name, value] : library.numbers()) numbers[name] = value;
    std::ofstream out(dir / "art.json");
    out << nlohmann::json{{"pages", pages}, {"sprites", sprites}, {"numbers", numbers}}.dump(1) << "\n";
    if (!out) {
        std::fprintf(stderr, "volley_bake: cannot write %s\n", (dir / "art.json").c_str());
        return 1;
    }
    std::printf("volley_bake: %zu sprites on %zu pages\n", sprites.size(), pages.size());
    return 0;
}
