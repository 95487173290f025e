// Procedural art: canvases draw anti-aliased shapes, the atlas packs them without
// overlap and copies each one to its place, and the library finds them by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Keeps a copy of every uploaded texture's pixels.
class PixelKeeper : public HeadlessRenderer {
public:
    // Rows are stored tight, width pixels apiece with no stride left in, so the index in at() is y
    // * width + x. It checks no bounds: x and y must lie inside the page.
    struct Page {
        int width, height;
        std::vector<uint32_t> argb;
        uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    };
    std::map<TextureId, Page> pages;
    // The base class goes first because it gives the id the copy is filed under and keeps the live
    // texture count that the atlas test reads.
    TextureId createTexture(int w, int h, const uint32_t* argb, int stride) override {
        TextureId id = HeadlessRenderer::createTexture(w, h, argb, stride);
        Page p{w, h, {}};
        for (int y = 0; y < h; ++y) {
            // The stride counts bytes, not pixels, so the step to row y is made on a byte pointer
            // and then cast back. Stepping a uint32_t pointer by it would go four times too far.
            auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(argb) + static_cast<size_t>(y) * static_cast<size_t>(stride));
            p.argb.insert(p.argb.end(), row, row + w);
        }
        pages[id] = std::move(p);
        return id;
    }
};

// True when the rectangles come closer than pad on both axes. The comparisons are strict, so
// exactly pad apart is allowed: with pad 2, a box at x = 2 and 10 wide is clear of a neighbour at
// x = 14 but not of one at 13.
bool overlap(Rect a, Rect b, float pad) {
    return a.x < b.x + b.w + pad && b.x < a.x + a.w + pad && a.y < b.y + b.h + pad && b.y < a.y + a.h + pad;
}

}  // namespace

TEST(ArtCanvasTest, ShapesAreAntiAliasedAndTransparentOutside) {
    ArtCanvas c(40, 40);
    c.fillRoundedRect({0, 0, 40, 40}, 12, Color::rgb(0x3366ff));
    EXPECT_EQ(c.pixel(20, 20), 0xff3366ffu) << "solid inside";
    EXPECT_EQ(c.pixel(0, 0), 0u) << "the rounded corner is cut away";
    // Somewhere along the corner's arc a pixel is partly covered.
    bool partial = false;
    // The arc of radius 12 crosses the diagonal at 12 - 12 / 1.414 = 3.5 px, so a walk down the
    // diagonal from the corner must meet a partly covered pixel near i = 3.
    for (int i = 0; i < 12 && !partial; ++i) {
        uint32_t a = c.pixel(i, i) >> 24;
        partial = a > 0 && a < 255;
    }
    EXPECT_TRUE(partial) << "edges are smoothed, not stair-stepped";
    // Half of 255 rounds to 128. White stored premultiplied has its colour bytes scaled by alpha
    // too, so red is 128 as well; stored straight it would be 255.
    c.clear(Color::white().withAlpha(0.5f));
    uint32_t p = c.pixel(3, 3);
    EXPECT_EQ(p >> 24, 128u);
    EXPECT_EQ((p >> 16) & 0xff, 128u) << "pixels are premultiplied";

    // Every icon helper leaves ink in its box and nothing outside it.
    struct Icon {
        const char* name;
        void (*draw)(ArtCanvas&);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Icon.
    // The shapes aim at the box from 12 to 52.
    const Icon icons[] = {
        {"star", [](ArtCanvas& a) { a.star({32, 32}, 20, 9, 5, Color::white()); }},
        {"triangle", [](ArtCanvas& a) { a.triangle({12, 12, 40, 40}, 90, Color::white()); }},
        {"chevron", [](ArtCanvas& a) { a.chevron({12, 12, 40, 40}, 6, 0, Color::white()); }},
        {"pause", [](ArtCanvas& a) { a.pauseBars({12, 12, 40, 40}, Color::white()); }},
        {"cross", [](ArtCanvas& a) { a.cross({12, 12, 40, 40}, 6, Color::white()); }},
        {"check", [](ArtCanvas& a) { a.check({12, 12, 40, 40}, 6, Color::white()); }},
        {"gear", [](ArtCanvas& a) { a.gear({32, 32}, 20, 8, Color::white()); }},
        {"coin", [](ArtCanvas& a) { a.coin({32, 32}, 20, Color::rgb(0xf5c542)); }},
        {"gem", [](ArtCanvas& a) { a.gem({12, 12, 40, 40}, Color::white()); }},
        {"heart", [](ArtCanvas& a) { a.heart({12, 12, 40, 40}, Color::white()); }},
        {"ring", [](ArtCanvas& a) { a.ring({32, 32}, 18, 4, Color::white()); }},
        {"shadow", [](ArtCanvas& a) { a.dropShadow({16, 16, 32, 32}, 6, {0, 2}, 4, Color::black()); }},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.name);
        ArtCanvas a(64, 64);
        icon.draw(a);
        int inside = 0, outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The box from 12 to 52 with 3 px to spare on each side, room for smoothed edges
                // and for the shadow: its lower edge at 48, moved down 2 and softened by 4, ends
                // at 54.
                bool in = x >= 9 && x < 55 && y >= 9 && y < 55;
                // Even the faintest alpha counts as ink, so a blur or an edge that spills out of
                // the box fails the test.
                if ((a.pixel(x, y) >> 24) > 0) ++(in ? inside : outside);
            }
        EXPECT_GT(inside, 60);
        EXPECT_EQ(outside, 0);
    }
    // Reading beside the canvas answers transparent black.
    EXPECT_EQ(ArtCanvas(8, 8).pixel(-1, 3), 0u);
}

// names, placements and the returned sprites share one order, that of the add calls, so index i
// means the same item in each of them. The checks go from the packing to the sprite and then to
// the uploaded pixels.
TEST(AtlasBuilderTest, PacksWithoutOverlapInsideThePagesAndCopiesEachCanvas) {
    LogCapture log;
    PixelKeeper renderer;
    SpriteLibrary library;
    AtlasBuilder atlas(256, 2);
    // Sizes that do not tile evenly, each canvas a colour of its own.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // Widths run from 10 to 79 and heights from 8 to 67: item 0 is 10x8, item 1 is 47x61. The
        // steps 37 and 53 mix small and large pieces in the order they arrive.
        int w = 10 + (i * 37) % 70, h = 8 + (i * 53) % 60;
        ArtCanvas c(w, h);
        // The item's number plus one goes in the red byte, so a canvas copied to another's place
        // shows up as a wrong colour. The item at index 4 is 0x050080.
        c.clear(Color::rgb(0x010000u * static_cast<uint32_t>(i + 1) + 0x80));
        names.push_back("item_" + std::to_string(i));
        atlas.add(names.back(), std::move(c), 100, {0.5f, 0});
    }
    // Wider than the 256 page, so it cannot be placed. It is added last to take index 40 and leave
    // the other indexes as they are.
    atlas.add("too_big", ArtCanvas(300, 20));
    std::vector<SpriteRef> sprites = atlas.build(renderer, &library);

    // The piece that did not fit still has its entry, which is what keeps the indexes in step.
    ASSERT_EQ(sprites.size(), 41u);
    EXPECT_GT(atlas.pages().size(), 1u) << "40 items do not fit one 256 page";
    EXPECT_EQ(renderer.liveTextureCount(), atlas.pages().size());
    const auto& placed = atlas.placements();
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(names[i]);
        const AtlasBuilder::Placement& a = placed[i];
        // Fatal on purpose: the page number is used as an index in the lines that follow, and -1
        // marks an item without a place.
        ASSERT_GE(a.page, 0);
        Vec2 size = atlas.pageSize(a.page);
        // The 2 px gap holds against the page's four edges as well as between neighbours.
        EXPECT_GE(a.rect.x, 2);
        EXPECT_GE(a.rect.y, 2);
        EXPECT_LE(a.rect.x + a.rect.w + 2, size.x);
        EXPECT_LE(a.rect.y + a.rect.h + 2, size.y);
        for (size_t k = i + 1; k < 40; ++k) {
            if (placed[k].page == a.page) {
                EXPECT_FALSE(overlap(a.rect, placed[k].rect, 2)) << "with " << names[k];
            }
        }

        const Sprite& s = *sprites[i];
        EXPECT_EQ(s.name, names[i]);
        EXPECT_EQ(s.region, a.rect);
        EXPECT_EQ(s.texture, atlas.pages()[static_cast<size_t>(a.page)]);
        EXPECT_EQ(s.pivot, (Vec2{0.5f, 0}));
        EXPECT_EQ(library.get(names[i]), sprites[i]);
        // The canvas's colour at both ends of its region, transparent padding beside it.
        const auto& page = renderer.pages.at(s.texture);
        // The colour the canvas was cleared to, now with full alpha on top: 0xff050080 for index
        // 4.
        uint32_t want = 0xff000080u | (static_cast<uint32_t>(i + 1) << 16);
        int x0 = static_cast<int>(a.rect.x), y0 = static_cast<int>(a.rect.y);
        // The last pixel inside the region, hence the minus one; x1 + 1 is then the first column
        // of the padding.
        int x1 = x0 + static_cast<int>(a.rect.w) - 1, y1 = y0 + static_cast<int>(a.rect.h) - 1;
        EXPECT_EQ(page.at(x0, y0), want);
        EXPECT_EQ(page.at(x1, y1), want);
        // Both reads beside the region stay on the page, because the margins checked above leave
        // at least 2 px there.
        EXPECT_EQ(page.at(x0 - 1, y0), 0u);
        EXPECT_EQ(page.at(x1 + 1, y1), 0u);
    }
    EXPECT_EQ(placed[40].page, -1);
    EXPECT_EQ(sprites[40]->texture, 0u) << "what does not fit gets no texture";
    EXPECT_TRUE(log.contains("too_big"));
}

TEST(ArtCanvasTest, AScaledCanvasDrawsItsCanvasPixelsOntoFewerAndKeepsItsSize) {
    // 135 at 5/12 is 56.25: the surface rounds up to 57 and the drawing stretches to
    // fill it, so no transparent seam is left along the far edges.
    ArtCanvas c(135, 90, 5.0f / 12);
    EXPECT_EQ(c.width(), 135);
    EXPECT_EQ(c.height(), 90);
    EXPECT_EQ(c.pixelWidth(), 57);
    // 90 * 5 / 12 is 37.5, rounded up to 38.
    EXPECT_EQ(c.pixelHeight(), 38);
    c.fillRoundedRect({0, 0, 135, 90}, 0, Color::rgb(0x3366ff));
    // Without the stretch this pixel would be covered for a quarter of its width and half of its
    // height, and so come out translucent.
    EXPECT_EQ(c.pixel(56, 37), 0xff3366ffu) << "the last pixel is covered";
    c.clear();
    // 67.5 of 135 is half, which lands at 28.5 of the 57 surface pixels: column 27 is full, 28 is
    // half covered and 30 is clear.
    c.fillRoundedRect({0, 0, 67.5f, 90}, 0, Color::white());  // the left half, in canvas pixels
    EXPECT_EQ(c.pixel(27, 20) >> 24, 255u);
    EXPECT_EQ(c.pixel(30, 20), 0u) << "canvas coordinates map onto the surface";

    AtlasBuilder atlas(256, 2);
    const float border[4] = {24, 24, 24, 24};
    atlas.add("panel", std::move(c), 50, {0.5f, 0}, border);
    PixelKeeper renderer;
    const std::vector<SpriteRef> sprites = atlas.build(renderer);
    const Sprite& s = *sprites[0];
    EXPECT_EQ(s.region.w, 57);
    EXPECT_EQ(s.region.h, 38);
    EXPECT_EQ(s.pixelSize(), (Vec2{135, 90})) << "the layout sees the canvas's own size";
    // 135 / 50 and 90 / 50: world size comes from the canvas size, not from the 57x38 region.
    EXPECT_EQ(s.worldSize(), (Vec2{2.7f, 1.8f}));
    EXPECT_EQ(s.border[0], 24) << "in the art's pixels, as given";
    // 57 + 2 + 2 by 38 + 2 + 2.
    EXPECT_EQ(atlas.pageSize(0), (Vec2{61, 42})) << "the page is cut to what it holds";
}

TEST(ArtCanvasTest, CairosCachesGoOnlyWithNoCanvasAliveAndTextDrawsTheSameAfter) {
    // The canvas dies when the lambda returns, so the pixels are copied out first and no canvas
    // from here is left to hold back releaseCaches().
    auto word = [] {
        ArtCanvas c(160, 60, 1);
        c.text("Volley 42", {80, 42}, 32, Color::white());
        const uint32_t* p = c.pixels();
        // The stride may be wider than the 160 px row, so whole strides are copied for the 60 rows
        // of a scale 1 surface.
        return std::vector<uint32_t>(p, p + static_cast<size_t>(c.strideBytes() / 4) * 60);
    };
    const std::vector<uint32_t> before = word();
    // Two blank pictures would compare equal later on, so ink is required first.
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](uint32_t px) { return px != 0; })) << "the text drew";
    {
        ArtCanvas alive(8, 8);
        alive.text("x", {4, 6}, 6, Color::white());
        EXPECT_FALSE(ArtCanvas::releaseCaches()) << "a living canvas may hold a font Cairo would free";
    }
    EXPECT_TRUE(ArtCanvas::releaseCaches());
    EXPECT_EQ(word(), before) << "Cairo starts afresh: the same glyphs";
    ArtCanvas moved = ArtCanvas(8, 8);
    EXPECT_FALSE(ArtCanvas::releaseCaches()) << "a moved canvas still counts once";
}

TEST(AtlasBuilderTest, NarrowerShelvesWhenThePageWidthWouldBeWasted) {
    // One tall piece and many short ones: page-wide shelves would leave the room under
    // the short ones in the tall one's shelf empty.
    AtlasBuilder atlas(1024, 2);
    atlas.add("tall", ArtCanvas(60, 300, 1));
    for (int i = 0; i < 30; ++i) atlas.add("short_" + std::to_string(i), ArtCanvas(60, 40, 1));
    PixelKeeper renderer;
    atlas.build(renderer);
    // Summed over the pages, so that spreading the waste over several of them does not hide it.
    float area = 0;
    for (size_t p = 0; p < atlas.pages().size(); ++p) area += atlas.pageSize(static_cast<int>(p)).x * atlas.pageSize(static_cast<int>(p)).y;
    // 18000 + 72000 = 90000 px of art, so the limit is 144000. Page-wide shelves take 16 pieces in
    // the first and 15 in the second, about 994x346, or 3.8 times the art.
    const float used = 60 * 300 + 30 * 60 * 40;
    EXPECT_LT(area, used * 1.6f) << "page-wide shelves hold them in nearly four times the pixels";
}

TEST(SpriteLibraryTest, FindsByNameAndWarnsOncePerMissingName) {
    LogCapture log;
    SpriteLibrary lib;
    // Same name, different texture ids, so the two can be told apart after the replacement.
    auto a = std::make_shared<Sprite>(Sprite{"block_3", 1, {}, 100, {0.5f, 0.5f}, {}});
    auto b = std::make_shared<Sprite>(Sprite{"block_3", 2, {}, 100, {0.5f, 0.5f}, {}});
    lib.add(a);
    EXPECT_EQ(lib.get("block_3"), a);
    lib.add(b);
    EXPECT_EQ(lib.get("block_3"), b) << "a later sprite replaces one of the same name";
    EXPECT_EQ(lib.size(), 1u);
    EXPECT_EQ(lib.get("ball_skin_9"), nullptr);
    EXPECT_EQ(lib.get("ball_skin_9"), nullptr);
    // Two failed lookups of one name, one warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_FALSE(lib.has("ball_skin_9"));
}

TEST(SpriteLibraryTest, NumbersWaitForPendingArtAndGoWithClear) {
    SpriteLibrary lib;
    // No miss handler is set yet, so there is nothing to wait for. NaN is unequal even to itself,
    // hence isnan.
    EXPECT_TRUE(std::isnan(lib.number("fx_word_width"))) << "no number: nan, not a made-up zero";
    int drawn = 0;
    // Stands in for art drawn late: a lookup that finds nothing runs the handler, then looks
    // again.
    lib.setMissHandler([&] {
        ++drawn;
        lib.setNumber("fx_word_width", 823);
    });
    EXPECT_EQ(lib.number("fx_word_width"), 823.0f) << "art still waiting is drawn before the answer";
    EXPECT_EQ(lib.number("fx_word_width"), 823.0f);
    // The second lookup found the stored number and did not run the handler again.
    EXPECT_EQ(drawn, 1);
    lib.setNumber("fx_word_width", 790);
    EXPECT_EQ(lib.number("fx_word_width"), 790.0f) << "a later number replaces one of the same name";
    lib.clear();
    EXPECT_TRUE(lib.numbers().empty());
}
