// The app's icons: the tile's corners are clear (the theme's shape is the tile's), the
// maskable one's backdrop reaches every edge and its picture stays inside the circle
// a launcher may cut.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/art/AppIcon.h"
#include "platform/art/ArtCanvas.h"

namespace {

uint32_t alpha(uint32_t argb) { return argb >> 24; }

TEST(AppIcon, TileCornersClearMaskableFillsTheSquare) {
    for (bool maskable : {false, true}) {
        engine::ArtCanvas icon = volley::appIcon(256, maskable);
        for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {128, 0}, {0, 128}})
            EXPECT_EQ(alpha(icon.pixel(x, y)), maskable ? 255u : 0u) << "maskable " << maskable << " at " << x << "," << y;
    }
}

TEST(AppIcon, MaskablePictureInsideTheSafeCircle) {
    const int px = 512;
    engine::ArtCanvas icon = volley::appIcon(px, true);
    // Outside the circle only the backdrop's vertical gradient: each row one colour.
    const float middle = px / 2.0f, radius = 0.4f * px;
    int outside = 0;
    for (int y = 0; y < px; ++y) {
        const uint32_t edge = icon.pixel(0, y);
        for (int x = 0; x < px; ++x) {
            if (std::hypot(x + 0.5f - middle, y + 0.5f - middle) <= radius) continue;
            ++outside;
            ASSERT_EQ(icon.pixel(x, y), edge) << "the picture reaches " << x << "," << y;
        }
    }
    EXPECT_GT(outside, px * px / 3);
    // And the picture is there, not shrunk to nothing.
    int drawn = 0;
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) drawn += icon.pixel(x, y) != icon.pixel(0, y);
    EXPECT_GT(drawn, px * px / 10);
}

}  // namespace
