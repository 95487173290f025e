/*
 * Gathers canvases, searches for the shelf width that covers the least texture area, then draws
 * each chosen page, uploads it and makes one sprite per canvas. Items, placements and returned
 * sprites share the order of adding, so one index serves all three; sorting touches only a
 * separate list of indices. The packing is a dry run that can be repeated freely, and canvases are
 * given up only while the winning layout is being drawn. A build empties the item list but leaves
 * placements and pages readable until the next one.
 */
#include "platform/art/AtlasBuilder.h"

#include <cairo.h>

#include <algorithm>
#include <numeric>

#include "platform/art/SpriteLibrary.h"
#include "platform/base/Log.h"

namespace engine {

AtlasBuilder::AtlasBuilder(int pageSize, int padding) : pageSize_(std::max(16, pageSize)), padding_(std::max(0, padding)) {}

void AtlasBuilder::add(std::string name, ArtCanvas&& canvas, float pixelsPerUnit, Vec2 pivot, const float border[4]) {
    // Measured before the canvas is moved into the item: the sprite needs this size after the
    // canvas itself has been released.
    const Vec2 size{static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
    Item item{std::move(name), std::move(canvas), size, pixelsPerUnit > 0 ? pixelsPerUnit : 100, pivot, {0, 0, 0, 0}};
    if (border) std::copy(border, border + 4, item.border);
    items_.push_back(std::move(item));
}

// A page number out of range gives a default Vec2 instead of reading past the list.
Vec2 AtlasBuilder::pageSize(int page) const {
    return page >= 0 && static_cast<size_t>(page) < pageSizes_.size() ? pageSizes_[static_cast<size_t>(page)] : Vec2{};
}

int64_t AtlasBuilder::Packing::area() const {
    int64_t a = 0;
    // Widening the first factor makes the product 64-bit, so large pages cannot overflow int.
    for (size_t p = 0; p < widths.size(); ++p) a += int64_t{widths[p]} * heights[p];
    return a;
}

// Lays the items out in the given order without changing the builder, so build() can compare
// widths. Placements are indexed by item, not by position in the order.
AtlasBuilder::Packing AtlasBuilder::pack(const std::vector<size_t>& order, int shelfWidth) const {
    Packing out;
    out.placements.assign(items_.size(), {});
    const int pad = padding_;
    int page = -1, x = 0, y = 0, shelf = 0;
    auto newPage = [&] {
        ++page;
        x = pad;
        y = pad;
        shelf = 0;
        out.widths.push_back(0);
        out.heights.push_back(0);
    };
    for (size_t idx : order) {
        const Item& it = items_[idx];
        int w = it.canvas.pixelWidth(), h = it.canvas.pixelHeight();
        Placement& pl = out.placements[idx];  // named once the packing is chosen
        // A piece needs padding on both sides: with a 2048 page and padding 2, the largest side is
        // 2044. Skipped pieces keep page -1.
        if (w + 2 * pad > shelfWidth || h + 2 * pad > pageSize_ || !it.canvas.valid()) continue;
        if (page < 0) newPage();
        // x already includes the left padding. With padding 2 and a shelf width of 64, two pieces
        // 30 wide start at 2 and 34; the second would need 34 + 30 + 2 = 66, so it opens a new
        // shelf.
        if (x + w + pad > shelfWidth) {  // next shelf
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        // A fresh page surely has room, since the height was checked against a whole page above.
        // The earlier page is not revisited.
        if (y + h + pad > pageSize_) newPage();
        pl.page = page;
        pl.rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
        x += w + pad;
        shelf = std::max(shelf, h);
        // x has moved past the piece and its right padding, so it is itself the width used so far.
        out.widths.back() = std::max(out.widths.back(), x);
        out.heights.back() = std::max(out.heights.back(), y + h + pad);
    }
    return out;
}

std::vector<SpriteRef> AtlasBuilder::build(Renderer& renderer, SpriteLibrary* library) {
    pages_.clear();
    pageSizes_.clear();

    // Tallest first keeps shelves tight; ties keep the order added.
    std::vector<size_t> order(items_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items_[a].canvas.pixelHeight() > items_[b].canvas.pixelHeight(); });

    // Shelves as wide as the page waste the room under the shorter pieces of each
    // shelf: every width from the widest piece up is tried, and the least area kept.
    int narrowest = kWidthStep;
    for (const Item& it : items_) {
        const int w = it.canvas.pixelWidth(), h = it.canvas.pixelHeight();
        if (w + 2 * padding_ > pageSize_ || h + 2 * padding_ > pageSize_ || !it.canvas.valid())
            Log::error("AtlasBuilder: \"" + it.name + "\" (" + std::to_string(w) + "x" + std::to_string(h) +
                       ") does not fit a " + std::to_string(pageSize_) + " page");
        // No trial may be narrower than the widest piece that fits a page; otherwise pack() would
        // drop that piece and win on area by leaving it out. Pieces too wide for a page are
        // ignored here, or they would rule out every trial.
        if (w + 2 * padding_ <= pageSize_) narrowest = std::max(narrowest, w + 2 * padding_);
    }
    // The full page width is the baseline, as the loop stops short of it. Area is summed over the
    // pages, and the strict comparison keeps the earlier result on a tie.
    Packing best = pack(order, pageSize_);
    int64_t bestArea = best.area();
    for (int width = narrowest; width < pageSize_; width += kWidthStep) {
        Packing trial = pack(order, width);
        if (const int64_t area = trial.area(); area < bestArea) {
            best = std::move(trial);
            bestArea = area;
        }
    }
    placements_ = std::move(best.placements);
    for (size_t i = 0; i < placements_.size(); ++i) placements_[i].name = items_[i].name;

    // Compose each page and upload it before the next is made, so only one exists at a time.
    for (size_t p = 0; p < best.widths.size(); ++p) {
        // Scale 1, whatever the default is: placements are in surface pixels and must land one to
        // one on the page.
        ArtCanvas sheet(best.widths[p], best.heights[p], 1);
        cairo_t* cr = sheet.cairo();
        for (size_t i = 0; i < items_.size(); ++i) {
            if (placements_[i].page != static_cast<int>(p)) continue;
            if (cr) {
                cairo_surface_t* src = cairo_get_target(items_[i].canvas.cairo());
                cairo_surface_flush(src);
                const Rect& r = placements_[i].rect;
                // Puts the piece's top left corner at its placement; the rectangle then limits the
                // fill to the piece, leaving the padding transparent.
                cairo_set_source_surface(cr, src, r.x, r.y);
                cairo_rectangle(cr, r.x, r.y, r.w, r.h);
                cairo_fill(cr);
            }
            // The local takes the canvas over and is destroyed at the end of this pass, so
            // finished canvases do not pile up beside the page.
            [[maybe_unused]] ArtCanvas done = std::move(items_[i].canvas);
        }
        TextureId tex = renderer.createTexture(sheet.pixelWidth(), sheet.pixelHeight(), sheet.pixels(), sheet.strideBytes());
        if (tex == 0) Log::error("AtlasBuilder: the renderer refused atlas page " + std::to_string(p));
        // Stored even when the upload was refused, so that the index in pages_ still equals the
        // page number in the placements.
        pages_.push_back(tex);
        pageSizes_.push_back({static_cast<float>(sheet.pixelWidth()), static_cast<float>(sheet.pixelHeight())});
    }

    std::vector<SpriteRef> sprites;
    sprites.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        auto s = std::make_shared<Sprite>();
        s->name = items_[i].name;
        s->pixelsPerUnit = items_[i].pixelsPerUnit;
        s->size = items_[i].size;
        s->pivot = items_[i].pivot;
        std::copy(items_[i].border, items_[i].border + 4, s->border);
        // An item that fitted no page still gets a sprite, with its name and size but no texture
        // set, so the result lines up with what was added.
        if (placements_[i].page >= 0) {
            s->texture = pages_[static_cast<size_t>(placements_[i].page)];
            s->region = placements_[i].rect;
            s->textureSize = pageSizes_[static_cast<size_t>(placements_[i].page)];
        }
        sprites.push_back(s);
        if (library) library->add(s);
    }
    items_.clear();
    return sprites;
}

}  // namespace engine
