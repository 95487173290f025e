#pragma once
// Packs many small canvases into a few atlas textures (shelves, tallest first, with
// transparent padding so filtering never bleeds between neighbours) and makes a
// Sprite for each. Textures go through Renderer::createTexture, so the headless
// renderer takes them as well. Packing counts the canvases' surface pixels; the
// sprites keep the canvases' own sizes (Sprite::size), whatever their scale. A page
// is cut to the width and height it uses.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/art/ArtCanvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteLibrary;

class AtlasBuilder {
public:
    struct Placement {
        std::string name;
        int page = -1;  // -1: did not fit (too large for a page)
        Rect rect;      // texture pixels in the page, padding excluded
    };

    explicit AtlasBuilder(int pageSize = 2048, int padding = 2);

    // pivot in 0..1 of the image (y from the bottom); border as in Sprite.
    void add(std::string name, ArtCanvas&& canvas, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f},
             const float border[4] = nullptr);
    size_t size() const { return items_.size(); }

    // Packs, uploads and returns the sprites in the order they were added; each is
    // also put in `library` when one is given. A page at a time is composed and
    // uploaded, and each canvas is released once it is on its page.
    std::vector<SpriteRef> build(Renderer& renderer, SpriteLibrary* library = nullptr);

    // After build():
    const std::vector<Placement>& placements() const { return placements_; }
    const std::vector<TextureId>& pages() const { return pages_; }
    Vec2 pageSize(int page) const;

private:
    static constexpr int kWidthStep = 16;  // between the shelf widths tried

    struct Packing {
        std::vector<Placement> placements;
        std::vector<int> widths, heights;  // per page
        int64_t area() const;
    };
    // Shelves `shelfWidth` wide; a page is cut to what it holds.
    Packing pack(const std::vector<size_t>& order, int shelfWidth) const;

    struct Item {
        std::string name;
        ArtCanvas canvas;
        Vec2 size;  // the canvas's own, kept once the canvas is released
        float pixelsPerUnit;
        Vec2 pivot;
        float border[4];
    };
    int pageSize_;
    int padding_;
    std::vector<Item> items_;
    std::vector<Placement> placements_;
    std::vector<TextureId> pages_;
    std::vector<Vec2> pageSizes_;
};

}  // namespace engine
