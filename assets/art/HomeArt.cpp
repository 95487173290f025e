#include "assets/art/HomeArt.h"

#include <cmath>
#include <string>

#include "assets/art/AppArt.h"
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

namespace {

constexpr float kPi = 3.14159265f;
const Color kInk = Color::rgb(0x3C2412);

ArtCanvas playButton() {
    ArtCanvas c(720, 240);
    const Rect r{14, 12, 692, 200};
    c.dropShadow(r, 100, {0, 14}, 14, Color{0, 0, 0, 0.45f});
    c.fillRoundedRectVertical(r, 100, Color::rgb(0xFFD45C), Color::rgb(0xFF8A2E));
    c.strokeRoundedRect({16, 14, 688, 196}, 98, 4, Color{1, 1, 1, 0.35f});
    c.fillRoundedRectVertical({70, 26, 580, 56}, 28, Color{1, 1, 1, 0.42f}, Color{1, 1, 1, 0.05f});
    c.triangle({150, 66, 96, 112}, 90, kInk);
    c.text("PLAY", {392, 150}, 104, kInk);
    return c;
}

ArtCanvas gearIcon() {
    ArtCanvas c(120, 120);
    c.fillCircle({60, 60}, 56, Color::rgb(0x3B3253));
    c.ring({60, 60}, 55, 3, Color{1, 1, 1, 0.14f});
    c.gear({60, 60}, 34, 8, palette::text());
    return c;
}

// A round badge with a glossy ball: each icon in its own colours.
ArtCanvas profileIcon(Color inner, Color outer, Color ball) {
    ArtCanvas c(160, 160);
    c.fillCircleRadial({80, 80}, 76, {60, 50}, inner, outer);
    c.ring({80, 80}, 74, 5, Color{1, 1, 1, 0.85f});
    c.softDot({80, 86}, 52, ball.withAlpha(0.35f));
    c.fillCircleRadial({80, 86}, 34, {68, 72}, Color::white(), ball);
    c.fillCircle({68, 82}, 5, kInk);
    c.fillCircle({92, 82}, 5, kInk);
    Vec2 smile[7];
    for (int i = 0; i < 7; ++i) {
        const float a = (20.0f + 23.3f * static_cast<float>(i)) * kPi / 180.0f;
        smile[i] = {80 + std::cos(a) * 14, 92 + std::sin(a) * 10};
    }
    c.polyline(smile, 7, 4, kInk);
    return c;
}

ArtCanvas glow() {
    ArtCanvas c(640, 260);
    // Many faint layers, so the halo fades with no visible steps.
    for (int i = 0; i < 24; ++i) {
        const float g = 3.0f * static_cast<float>(i);
        c.fillRoundedRect({g, g, 640 - 2 * g, 260 - 2 * g}, 130 - g, Color{1, 1, 1, 0.04f});
    }
    return c;
}

ArtCanvas starIcon() {
    ArtCanvas c(100, 100);
    c.star({50, 54}, 44, 19, 5, Color::white());
    return c;
}

ArtCanvas gridIcon() {
    ArtCanvas c(100, 100);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            c.fillRoundedRect({12.0f + 42 * x, 12.0f + 42 * y, 34, 34}, 9, Color::white());
    return c;
}

ArtCanvas shareIcon() {
    ArtCanvas c(100, 100);
    const Vec2 a{28, 50}, b{72, 24}, d{72, 76};
    c.line(a, b, 7, Color::white());
    c.line(a, d, 7, Color::white());
    for (Vec2 p : {a, b, d}) c.fillCircle(p, 14, Color::white());
    return c;
}

ArtCanvas vibrateIcon() {
    ArtCanvas c(100, 100);
    c.fillRoundedRect({34, 14, 32, 72}, 8, Color::white());
    c.line({18, 36}, {18, 64}, 6, Color::white());
    c.line({82, 36}, {82, 64}, 6, Color::white());
    return c;
}

ArtCanvas quitIcon() {
    ArtCanvas c(140, 140);
    c.fillCircle({70, 70}, 64, Color::rgb(0x4A4070));
    c.ring({70, 76}, 32, 9, Color::rgb(0xFFB347));
    c.fillRoundedRect({58, 22, 24, 30}, 0, Color::rgb(0x4A4070));
    c.line({70, 30}, {70, 70}, 10, Color::rgb(0xFFB347));
    return c;
}

ArtCanvas nameIcon() {
    ArtCanvas c(140, 140);
    c.fillCircleRadial({70, 70}, 64, {55, 50}, Color::rgb(0x7C5CFF), Color::rgb(0x3F2E8C));
    c.fillCircle({70, 54}, 20, Color::white());
    c.fillRoundedRect({36, 80, 68, 36}, 18, Color::white());
    return c;
}

// Stretched over the screen: a dim that is see-through at full alpha.
ArtCanvas dimArt() {
    ArtCanvas c(8, 8);
    c.fillRoundedRect({0, 0, 8, 8}, 0, Color{0.03f, 0.02f, 0.08f, 0.62f});
    return c;
}

}  // namespace

void registerHomeArt(engine::Engine& e) {
    auto* rs = e.subsystem<engine::RenderSystem>();
    if (!rs) return;
    engine::AtlasBuilder atlas(2048, 2);
    atlas.add("home_play", playButton(), 100);
    atlas.add("home_gear", gearIcon(), 100);
    const Color icons[kHomeIconCount][3] = {
        {Color::rgb(0x6C8BFF), Color::rgb(0x2E3C8C), Color::rgb(0xFFC94A)},
        {Color::rgb(0xFF7AA8), Color::rgb(0x8C2E5A), Color::rgb(0x7CE8FF)},
        {Color::rgb(0x5BE0A0), Color::rgb(0x1E7A56), Color::rgb(0xFF8A5C)},
        {Color::rgb(0xFFB35C), Color::rgb(0x8C4A1E), Color::rgb(0xB28CFF)},
    };
    for (int i = 0; i < kHomeIconCount; ++i)
        atlas.add("home_icon" + std::to_string(i), profileIcon(icons[i][0], icons[i][1], icons[i][2]), 100);
    atlas.add("home_glow", glow(), 100);
    atlas.add("home_star", starIcon(), 100);
    atlas.add("home_grid", gridIcon(), 100);
    atlas.add("home_share", shareIcon(), 100);
    atlas.add("home_vibrate", vibrateIcon(), 100);
    atlas.add("home_quit", quitIcon(), 100);
    atlas.add("home_name", nameIcon(), 100);
    atlas.add("home_dim", dimArt(), 100);
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
}

}  // namespace volley
