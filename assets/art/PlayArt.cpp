/*
 * Paints the play screen's sprites in code and holds the naming and colour rules that go with
 * them. registerPlayArt draws each picture on its own canvas, packs them into atlases and hands
 * them to the sprite library under the names made by the playart functions, so painting and lookup
 * share one source. blockColor and the safe bands turn a block's level into a colour for the two
 * palettes; the combo bursts and the backdrop take theirs from blockColor as well.
 * registerPlayHitSound synthesises the hit sound when no clip can be loaded. The painting needs
 * Cairo, while names, colours and sound work without it.
 */
#include "assets/art/PlayArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/GameData.h"
#include "assets/art/AppArt.h"
#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace volley {

using engine::ArtCanvas;
using engine::Color;
using engine::Rect;
using engine::Vec2;

#ifndef VOLLEY_NO_CAIRO
namespace {
// A factor below 1 darkens; above 1 it brightens, with each channel held at 1. The alpha stays as
// it was.
Color shade(Color c, float k) { return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a}; }
Color lighten(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
}  // namespace
#endif

namespace playart {

// The level is padded to two digits, so level 7 gives \"play_block_07\".
std::string blockName(int level) {
    char b[32];
    std::snprintf(b, sizeof b, "play_block_%02d", level);
    return b;
}
std::string ballName(int skin) { return "play_ball_" + std::to_string(skin); }
std::string comboName(int level) { return "play_combo_" + std::to_string(level); }

Color blockColor(int level) {
    // Cool blues through green and gold to red and a hot magenta.
    static const Color keys[] = {
        Color::rgb(0x49B3FF), Color::rgb(0x3FD6D0), Color::rgb(0x55DB7A), Color::rgb(0xB6E04A),
        Color::rgb(0xFFD447), Color::rgb(0xFFA53D), Color::rgb(0xFF6B3D), Color::rgb(0xF0424F),
        Color::rgb(0xE8307F), Color::rgb(0xC12FC0),
    };
    constexpr int n = sizeof keys / sizeof keys[0];
    // Spreads the levels evenly over the ten keys: level 0 lands on the first and the last level
    // on t = 9. Levels outside the range take the nearest end.
    float t = static_cast<float>(std::clamp(level, 0, kBlockLevels - 1)) / (kBlockLevels - 1) * (n - 1);
    // Held at n - 2 so that keys[i + 1] exists: at t = 9 this gives i = 8 and f = 1, which is
    // exactly the last key.
    int i = std::min(static_cast<int>(t), n - 2);
    float f = t - static_cast<float>(i);
    const Color& a = keys[i];
    const Color& b = keys[i + 1];
    return {engine::lerp(a.r, b.r, f), engine::lerp(a.g, b.g, f), engine::lerp(a.b, b.b, f), 1};
}

// Multiplies before it divides, as whole-number division the other way round would lose the
// fraction. A clamped level is below kBlockLevels, so the band stays below kSafeBands.
int safeBand(int level) { return std::clamp(level, 0, kBlockLevels - 1) * kSafeBands / kBlockLevels; }

namespace {
// The block's colour and the ink that goes on it: dark on the three light bands, white on the
// three deep ones.
struct SafeBand {
    uint32_t color, ink;
};
// Measured by tools/palette on the game's own pictures (tests/tools/palette_test.cpp).
constexpr SafeBand kSafe[kSafeBands] = {
    {0xFFE14D, 0x1A1530}, {0x4FC3F7, 0x1A1530}, {0xF57C00, 0x1A1530},
    {0x1E63C9, 0xFFFFFF}, {0xC8175A, 0xFFFFFF}, {0x6A2CB0, 0xFFFFFF},
};
}  // namespace

Color safeBandColor(int band) { return Color::rgb(kSafe[std::clamp(band, 0, kSafeBands - 1)].color); }
Color safeBandInk(int band) { return Color::rgb(kSafe[std::clamp(band, 0, kSafeBands - 1)].ink); }
std::string safeBlockName(int band) { return "play_block_safe_" + std::to_string(band); }

// paletteInk chooses by the same test and the same band, so a block's picture and its ink belong
// together; change both at once.
std::string paletteBlockName(int palette, int level) {
    return palette == GameData::kPaletteSafe ? safeBlockName(safeBand(level)) : blockName(level);
}

Color paletteInk(int palette, int level) {
    return palette == GameData::kPaletteSafe ? safeBandInk(safeBand(level)) : Color::white();
}

#ifndef VOLLEY_NO_CAIRO
void drawBall(ArtCanvas& c, Vec2 m, float r, int skin) {
    static const uint32_t bases[] = {0xFFFFFF, 0xFFD447, 0x49D6FF, 0xFF7BB5, 0x66E08A, 0xFF9A3D, 0xA97BFF, 0xFF5A5A};
    // The eight colours repeat, so skin must not be negative. The marks below go by the skin
    // itself: 7 is striped, other even numbers get a ring and odd ones a star, so a skin 8 would
    // be white with a ring.
    Color base = Color::rgb(bases[skin % 8]);
    // The plain white ball leaves early, without a mark or a highlight.
    if (skin == 0) {
        c.fillCircleRadial(m, r, {m.x - r * 0.3f, m.y - r * 0.3f}, Color::white(), Color::rgb(0xDADDE8));
        return;
    }
    c.fillCircleRadial(m, r, {m.x - r * 0.35f, m.y - r * 0.35f}, lighten(base, 0.6f), base);
    if (skin == 7) {
        // Striped: a band of white across the middle.
        c.line({m.x - r * 0.8f, m.y + r * 0.2f}, {m.x + r * 0.8f, m.y - r * 0.2f}, r * 0.35f, Color{1, 1, 1, 0.85f});
    } else if (skin % 2 == 0) {
        c.ring(m, r * 0.55f, r * 0.18f, Color{1, 1, 1, 0.55f});
    } else {
        c.star(m, r * 0.55f, r * 0.25f, 5, Color{1, 1, 1, 0.7f});
    }
    c.fillCircle({m.x - r * 0.35f, m.y - r * 0.4f}, r * 0.18f, Color{1, 1, 1, 0.8f});
}
#endif

}  // namespace playart

#ifndef VOLLEY_NO_CAIRO
namespace {

constexpr int kBlockPx = 135;  // 0.9 units

ArtCanvas blockArt(Color col) {
    ArtCanvas c(kBlockPx, kBlockPx);
    Rect r{2, 2, kBlockPx - 4.f, kBlockPx - 4.f};
    const float rad = 24;
    // Lighter at the top and darker at the bottom, both derived from the one colour, so the
    // classic and the safe blocks share this painting.
    c.fillRoundedRectVertical(r, rad, lighten(col, 0.18f), shade(col, 0.78f));
    // A darker rim at the bottom and a soft gloss at the top give it depth.
    c.strokeRoundedRect({r.x + 1.5f, r.y + 1.5f, r.w - 3, r.h - 3}, rad - 1.5f, 3, shade(col, 0.62f).withAlpha(0.55f));
    c.fillRoundedRect({r.x + 12, r.y + 8, r.w - 24, r.h * 0.2f}, 12, Color{1, 1, 1, 0.22f});
    return c;
}

// 12 pixels larger than a block on each side, which gives the blur room. Registered at the blocks'
// own scale, it fits around a block when both are centred on the same point.
ArtCanvas blockShadow() {
    ArtCanvas c(kBlockPx + 24, kBlockPx + 24);
    c.dropShadow({12, 12, kBlockPx, kBlockPx}, 24, {0, 0}, 6, Color{0, 0, 0, 0.38f});
    return c;
}

ArtCanvas pickupArt() {
    // A glowing ring with a small ball in it.
    ArtCanvas c(120, 120);
    Vec2 m{60, 60};
    Color glow = Color::rgb(0x7CF7C4);
    c.softDot(m, 58, glow.withAlpha(0.35f));
    c.ring(m, 38, 7, glow);
    c.ring(m, 38, 2, Color{1, 1, 1, 0.9f});
    c.fillCircleRadial(m, 15, {m.x - 5, m.y - 5}, Color::white(), Color::rgb(0xBFEFFF));
    return c;
}

ArtCanvas ballArt(int skin) {
    constexpr int px = 72;  // 0.24 units at 300 per unit
    ArtCanvas c(px, px);
    // The radius is 33, which leaves 3 pixels of clear margin around the ball.
    playart::drawBall(c, {px / 2.f, px / 2.f}, px / 2.f - 3, skin);
    return c;
}

// A halo with a solid core of 22% of the width, about 7 pixels in radius for the 32 pixel guide
// dot.
ArtCanvas softDot(int px, Color col) {
    ArtCanvas c(px, px);
    c.softDot({px / 2.f, px / 2.f}, px / 2.f, col);
    c.fillCircle({px / 2.f, px / 2.f}, px * 0.22f, col);
    return c;
}

ArtCanvas guideMarker() {
    ArtCanvas c(64, 64);
    c.softDot({32, 32}, 31, Color{1, 1, 1, 0.35f});
    c.ring({32, 32}, 18, 4, Color::white());
    c.fillCircle({32, 32}, 7, Color::white());
    return c;
}

ArtCanvas boardArt() {
    // The playing field: a slightly lighter rounded panel with a faint grid.
    const int w = 350, h = 520;  // 7 x 10.4 units at 50 per unit
    ArtCanvas c(w, h);
    Color top = lighten(palette::panel(), 0.02f), bottom = shade(palette::panel(), 0.7f);
    c.fillRoundedRectVertical({0, 0, static_cast<float>(w), static_cast<float>(h)}, 18, top.withAlpha(0.92f),
                              bottom.withAlpha(0.92f));
    // Six inner lines, 50 pixels or one unit apart, mark off seven columns; the panel's border
    // closes the outer two.
    for (int i = 1; i < 7; ++i)
        c.line({i * 50.f, 10}, {i * 50.f, h - 10.f}, 1, Color{1, 1, 1, 0.035f});
    c.strokeRoundedRect({1.5f, 1.5f, w - 3.f, h - 3.f}, 17, 3, Color{1, 1, 1, 0.12f});
    return c;
}

ArtCanvas launcherLine() {
    ArtCanvas c(350, 8);
    c.fillRoundedRect({0, 2, 350, 4}, 2, Color{1, 1, 1, 0.18f});
    return c;
}

ArtCanvas backdrop() {
    // Small on purpose of scale: at the 20 pixels per unit it is registered with, it covers 13.5
    // by 24 units.
    ArtCanvas c(270, 480);
    c.fillRoundedRectVertical({0, 0, 270, 480}, 0, palette::backgroundTop(), palette::background());
    const Vec2 dots[] = {{40, 60}, {220, 110}, {70, 300}, {200, 380}, {140, 200}, {30, 430}};
    // Six faint spots with radii from 30 to 60, coloured by block levels 0 to 25 in steps of 5.
    for (int i = 0; i < 6; ++i) c.softDot(dots[i], 30.0f + i * 6, playart::blockColor(i * 5).withAlpha(0.07f));
    return c;
}

ArtCanvas comboArt(int level) {
    // A burst with the combo level on it, hotter as it rises.
    ArtCanvas c(128, 128);
    // Three block levels per combo step, so combo 8 takes the colour of level 24. The cap keeps
    // high combos on the last colour.
    Color col = playart::blockColor(std::min(playart::kBlockLevels - 1, level * 3));
    c.star({64, 64}, 60, 42, 12, col.withAlpha(0.9f));
    c.fillCircle({64, 64}, 40, shade(col, 0.75f));
    c.ring({64, 64}, 40, 4, Color{1, 1, 1, 0.85f});
    char t[8];
    std::snprintf(t, sizeof t, "x%d", level);
    // From 10 on there are two digits after the x, so the text is set smaller to stay inside the
    // disc.
    c.text(t, {64, 78}, level >= 10 ? 34 : 40, Color::white());
    return c;
}

ArtCanvas recallIcon() {
    ArtCanvas c(140, 140);
    c.dropShadow({10, 14, 120, 120}, 60, {0, 4}, 6, Color{0, 0, 0, 0.35f});
    c.fillCircleRadial({70, 70}, 58, {55, 50}, lighten(palette::accent(), 0.3f), palette::accent());
    c.chevron({44, 36, 52, 40}, 10, 90, palette::background());
    c.chevron({44, 62, 52, 40}, 10, 90, palette::background());
    return c;
}

// The recall button's disc with a fast-forward sign above the speed label, which the
// scene writes on it.
ArtCanvas fastForwardIcon() {
    ArtCanvas c(140, 140);
    c.dropShadow({10, 14, 120, 120}, 60, {0, 4}, 6, Color{0, 0, 0, 0.35f});
    c.fillCircleRadial({70, 70}, 58, {55, 50}, lighten(palette::accent(), 0.3f), palette::accent());
    c.triangle({42, 30, 28, 28}, 90, palette::background());
    c.triangle({63, 30, 28, 28}, 90, palette::background());
    return c;
}

ArtCanvas pauseIcon() {
    ArtCanvas c(110, 110);
    c.fillRoundedRect({5, 5, 100, 100}, 28, palette::panel());
    c.pauseBars({35, 30, 40, 50}, palette::text());
    return c;
}

ArtCanvas hudBar() {
    ArtCanvas c(64, 64);
    c.fillRoundedRectVertical({0, 0, 64, 64}, 0, Color{0, 0, 0, 0.45f}, Color{0, 0, 0, 0.0f});
    return c;
}

ArtCanvas spark() {
    ArtCanvas c(24, 24);
    c.fillRoundedRect({3, 3, 18, 18}, 4, Color::white());
    return c;
}

}  // namespace
#endif  // VOLLEY_NO_CAIRO

void registerPlayHitSound(engine::Engine& e) {
    // A clip that loads wins, and the synthesised one is then not registered.
    if (e.resources().load<engine::AudioClip>(std::string("Sounds/") + playart::kHitClip)) return;
    engine::Synth s;
    // A sine falling from 1250 to 900 over 0.06 seconds is the body of the hit; the shorter,
    // quieter triangle at twice the starting pitch adds the click at its front.
    s.tone(engine::Wave::Sine, 1250, 0.06f).sweepTo(900).envelope(0.001f, 0.03f, 0.2f, 0.02f);
    s.tone(engine::Wave::Triangle, 2500, 0.025f).envelope(0.001f, 0.01f, 0.1f, 0.01f).gain(0.3f);
    engine::registerSound(s.normalize(0.5f).build(playart::kHitClip));
}

void registerPlayArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    // With no render system there is no renderer to build the atlases with, so nothing is drawn at
    // all.
    if (!rs) return;
    engine::AtlasBuilder atlas(2048, 2);
    const float ppu = playart::kPixelsPerUnit;
    for (int i = 0; i < playart::kBlockLevels; ++i)
        atlas.add(playart::blockName(i), blockArt(playart::blockColor(i)), ppu);
    atlas.add("play_block_shadow", blockShadow(), ppu);
    atlas.add("play_pickup", pickupArt(), ppu * 120 / 105);  // 0.7 units across its glow
    // The scale must go with ballArt's 72 pixels: at 300 per unit a ball sprite is 0.24 units
    // wide.
    for (int i = 0; i < playart::kBallSkins; ++i) atlas.add(playart::ballName(i), ballArt(i), 300);
    atlas.add("play_guide_dot", softDot(32, Color::white()), 100);
    atlas.add("play_guide_marker", guideMarker(), 200);
    atlas.add("play_board", boardArt(), 50);
    atlas.add("play_launcher_line", launcherLine(), 50);
    atlas.add("play_backdrop", backdrop(), 20);
    // Combo pictures count from 1 to kComboLevels inclusive, so there is no picture for level 0.
    for (int i = 1; i <= playart::kComboLevels; ++i) atlas.add(playart::comboName(i), comboArt(i), 200);
    atlas.add("play_recall", recallIcon(), 100);
    atlas.add("play_fastforward", fastForwardIcon(), 100);
    atlas.add("play_pause", pauseIcon(), 100);
    atlas.add("play_hud_bar", hudBar(), 100);
    atlas.add("play_spark", spark(), 100);
    // The sprites enter the library with this call, so nothing can look them up under these names
    // before it.
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
    // A page of their own: the classic pages stay as they were.
    engine::AtlasBuilder safe(1024, 2);
    for (int b = 0; b < playart::kSafeBands; ++b)
        safe.add(playart::safeBlockName(b), blockArt(playart::safeBandColor(b)), ppu);
    safe.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley
