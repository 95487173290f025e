/*
 * Paints the shop's gem heaps, coin stacks, ball skins and buttons, and registers them as named
 * sprites. registerShopArt walks the pack counts and the ball skin table, draws a picture for each
 * entry and builds the lot into the shared sprite library. The pack names come from gemPack and
 * coinPack, which also compile without Cairo, so lookups by name work in both builds. Skins are
 * painted by playart::drawBall, the code behind the play sprites, which keeps the two alike.
 */
#include "assets/art/ShopArt.h"

#ifndef VOLLEY_NO_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/art/AppArt.h"
#include "assets/art/PlayArt.h"
#include "assets/scenes/BallSkinTable.h"
#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace volley {

using engine::ArtCanvas;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace shopart {
const char* gemPack(int pack) {
    // Numbers out of range are clamped to the nearest pack, so the result is a valid name. The
    // pointers refer to string literals and stay valid for the whole run. A higher kGemPacks needs
    // more names here, or the added entries are null.
    static const char* names[kGemPacks] = {"shop_gem_0", "shop_gem_1", "shop_gem_2",
                                           "shop_gem_3", "shop_gem_4", "shop_gem_5"};
    return names[std::clamp(pack, 0, kGemPacks - 1)];
}
const char* coinPack(int pack) {
    static const char* names[kCoinPacks] = {"shop_coin_0", "shop_coin_1", "shop_coin_2"};
    return names[std::clamp(pack, 0, kCoinPacks - 1)];
}
}  // namespace shopart

#ifndef VOLLEY_NO_CAIRO
namespace {

constexpr int kPackW = 260, kPackH = 200;

void ellipse(ArtCanvas& c, Vec2 centre, float rx, float ry, Color color) {
    cairo_t* cr = c.cairo();
    if (!cr) return;
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    // The unit circle is drawn in a stretched space and becomes the ellipse. Neither radius may be
    // 0, since Cairo rejects such a scale and the context then stays in an error state.
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265);
    // The path outlives the restore, so the fill below uses the ellipse with the normal matrix
    // back in place.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_fill(cr);
}

// A soft floor shadow under a pile.
void floorShadow(ArtCanvas& c, float width) {
    // Six ellipses with half-widths from 0.5 to 0.8 of the given width overlap to make a soft
    // edge. Where they all lie on each other, 7% black adds up to about 35%.
    for (int i = 0; i < 6; ++i)
        ellipse(c, {kPackW / 2.0f, kPackH - 22.0f}, width * (0.5f + 0.06f * i), 14.0f + 2 * i,
                Color{0, 0, 0, 0.07f});
}

// Gems heaped from the floor up: one for the smallest pack, a mound for the largest.
ArtCanvas gemPile(int pack) {
    // Rows from the bottom: how many gems sit on each.
    static const int rows[shopart::kGemPacks][4] = {{1}, {2}, {2, 1}, {3, 2}, {4, 3}, {4, 3, 2, 1}};
    ArtCanvas c(kPackW, kPackH);
    int n = 0;
    // The row sums are 1, 2, 3, 5, 7 and 10 gems, and the gem size shrinks in steps as they grow.
    // The pack is used as an index unchecked and must be below kGemPacks.
    for (int r : rows[pack]) n += r;
    const float size = n == 1 ? 120.0f : n <= 3 ? 92.0f : n <= 7 ? 66.0f : 56.0f;
    floorShadow(c, size * (n == 1 ? 0.8f : 1.5f));
    const Color tones[] = {palette::gem(), Color::rgb(0x7FE9FF), Color::rgb(0x3FA8FF)};
    int top = 0;
    while (top < 4 && rows[pack][top] > 0) ++top;
    // The back rows first, so the front of the heap overlaps them.
    for (int r = top - 1; r >= 0; --r) {
        const int m = rows[pack][r];
        const float step = size * 0.82f;
        // Centres the row on the canvas. Four gems of 66 px have a step of about 54.1, so the row
        // starts near x = 15.8 and ends near 244.2 of 260.
        const float x0 = kPackW / 2.0f - step * static_cast<float>(m - 1) / 2.0f - size / 2;
        // Rows rise by 55% of the gem size, less than a gem's height, so they overlap like a heap.
        const float y = kPackH - 24.0f - size - size * 0.55f * static_cast<float>(r);
        // Adding the row number shifts the colour cycle, and neighbours within a row differ.
        for (int i = 0; i < m; ++i) c.gem({x0 + step * static_cast<float>(i), y, size, size * 0.9f}, tones[(r + i) % 3]);
    }
    if (n >= 5) {
        // Sparkles on the larger heaps.
        c.star({kPackW * 0.78f, 40}, 16, 5, 4, Color::white().withAlpha(0.9f));
        c.star({kPackW * 0.22f, 62}, 11, 3.5f, 4, Color::white().withAlpha(0.75f));
    }
    return c;
}

// A stack of coins seen from the side: bands of rim with the top coin's face.
void coinStack(ArtCanvas& c, Vec2 base, int coins) {
    const float rx = 44, ry = 15, thick = 12;
    const Color rim = Color::rgb(0xC98A16), rimDark = Color::rgb(0x9C6410), face = palette::coin();
    // Built from the bottom up. A lower coin's top is covered by the next coin's dark base, which
    // has the same centre and size, so just the last coin needs the bright face.
    for (int i = 0; i < coins; ++i) {
        const float y = base.y - thick * i;
        ellipse(c, {base.x, y}, rx, ry, rimDark);
        c.fillRoundedRect({base.x - rx, y - thick, rx * 2, thick}, 0, rim);
        ellipse(c, {base.x, y - thick}, rx, ry, i == coins - 1 ? face : rim);
    }
    // Equals the height of the last coin's face: five coins on a base of 164 give 164 - 60 = 104.
    const float top = base.y - thick * coins;
    ellipse(c, {base.x, top}, rx * 0.68f, ry * 0.62f, Color::rgb(0xFFE27A));
    ellipse(c, {base.x - 12, top - 3}, rx * 0.22f, ry * 0.25f, Color::white().withAlpha(0.6f));
}

ArtCanvas coinPile(int pack) {
    ArtCanvas c(kPackW, kPackH);
    floorShadow(c, pack == 0 ? 60.0f : 110.0f);
    const float floor = kPackH - 36.0f;
    if (pack == 0) {
        coinStack(c, {kPackW / 2.0f, floor}, 5);
    } else if (pack == 1) {
        coinStack(c, {kPackW / 2.0f - 46, floor}, 6);
        coinStack(c, {kPackW / 2.0f + 46, floor + 6}, 4);
    } else {
        coinStack(c, {kPackW / 2.0f - 72, floor + 4}, 5);
        coinStack(c, {kPackW / 2.0f + 72, floor + 4}, 6);
        // The middle stack comes last because it stands nearest: its base is 8 px lower, and at 72
        // px apart the 88 px wide coins overlap.
        coinStack(c, {kPackW / 2.0f, floor + 12}, 9);
        c.coin({kPackW / 2.0f - 100, floor - 100}, 22, palette::coin());
        c.star({kPackW * 0.84f, 34}, 15, 4.5f, 4, Color::white().withAlpha(0.9f));
    }
    return c;
}

// The skin on a soft halo of its own colour, large enough to show its pattern.
ArtCanvas skinPicture(int skin) {
    constexpr int px = 150;
    ArtCanvas c(px, px);
    // This dot is black and 6 px below the ball's centre, so it acts as a shadow.
    c.softDot({px / 2.0f, px / 2.0f + 6}, 70, Color{0, 0, 0, 0.3f});
    playart::drawBall(c, {px / 2.0f, px / 2.0f}, 56, skin);
    c.ring({px / 2.0f, px / 2.0f}, 56, 2.5f, Color{1, 1, 1, 0.35f});
    return c;
}

ArtCanvas backButton() {
    ArtCanvas c(120, 120);
    c.fillCircle({60, 60}, 56, Color::rgb(0x3B3253));
    c.ring({60, 60}, 55, 3, Color{1, 1, 1, 0.14f});
    c.chevron({36, 36, 44, 48}, 11, 180, palette::text());
    return c;
}

ArtCanvas checkMark() {
    ArtCanvas c(80, 80);
    c.fillCircle({40, 40}, 38, Color::white());
    c.check({18, 20, 44, 40}, 9, palette::green());
    return c;
}

}  // namespace
#endif  // VOLLEY_NO_CAIRO

void registerShopArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    if (!rs) return;
    engine::AtlasBuilder atlas(2048, 2);
    for (int i = 0; i < shopart::kGemPacks; ++i) atlas.add(shopart::gemPack(i), gemPile(i), 100);
    for (int i = 0; i < shopart::kCoinPacks; ++i) atlas.add(shopart::coinPack(i), coinPile(i), 100);
    const auto& skins = ballSkinTable();
    // The table position doubles as the skin number for drawBall, while the sprite name comes from
    // the entry. Reordering the table therefore changes which drawing goes with which name.
    for (size_t i = 0; i < skins.size(); ++i)
        atlas.add("skin_" + skins[i].ballName, skinPicture(static_cast<int>(i)), 100);
    atlas.add("shop_back", backButton(), 100);
    atlas.add("shop_check", checkMark(), 100);
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley
