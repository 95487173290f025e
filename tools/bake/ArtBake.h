#pragma once
// The game's art baked for builds that cannot draw it (the browser has no Cairo):
// DIR/art.json and DIR/page_NN.png, read back by loadBakedArt
// (platform/backend/web/BakedArt.h). The pages are PNG with straight alpha;
// premultiplying them again on load gives back exactly the pixels drawn. art.json
// lists the pages, every sprite (page, region in pixels, pixels per unit, pivot,
// border, texture size) and the art's numbers (SpriteLibrary::numbers).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/art/SpriteLibrary.h"
#include "platform/backend/headless/HeadlessRenderer.h"

namespace volley {

// A renderer that draws nothing and keeps the pixels of every texture it is given.
class KeepingRenderer : public engine::HeadlessRenderer {
public:
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> argb;  // premultiplied, rows tightly packed
    };
    using HeadlessRenderer::HeadlessRenderer;
    bool showsPixels() const override { return true; }  // the page shows what it keeps
    engine::TextureId createTexture(int width, int height, const uint32_t* argb, int strideBytes) override;
    // Null for an id it did not make, or one made without pixels.
    const Texture* kept(engine::TextureId id) const;

private:
    std::map<engine::TextureId, Texture> kept_;
};

// Writes every sprite of `library` (their textures kept by `renderer`) and its
// numbers into `dir`. False, with the reason in `error`, when any of it fails.
bool writeBakedArt(const KeepingRenderer& renderer, const engine::SpriteLibrary& library,
                   const std::filesystem::path& dir, std::string& error);

}  // namespace volley
