// The game's art is drawn at the size the screen shows it: on a small window every
// sprite has fewer texture pixels, and the same size for the layout, the same pivot,
// border and the same painted letters' places as at the 1080-wide reference.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "assets/art/ArtQueue.h"
#include "platform/art/ArtCanvas.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::Sprite;
using engine::SpriteLibrary;

struct Drawn {
    std::map<std::string, Sprite> sprites;
    std::map<std::string, float, std::less<>> numbers;
    double texels = 0;  // every sprite's region
};

// The whole game's art as a run on a `width` x `height` screen draws it.
Drawn drawAt(int width, int height) {
    SpriteLibrary& library = SpriteLibrary::shared();
    library.clear();
    engine::Engine eng(1);
    engine::setDisplaySize(eng.app(), width, height);
    eng.addSubsystem<engine::RenderSystem>(std::make_unique<engine::HeadlessRenderer>(width, height));
    volley::addEngineServices(eng, {false, ""});
    volley::registerGame(eng);
    volley::drawPendingArt(eng);
    Drawn out;
    for (const std::string& name : library.names()) {
        const Sprite& s = *library.get(name);
        out.sprites.emplace(name, s);
        out.texels += static_cast<double>(s.region.w) * s.region.h;
    }
    out.numbers = library.numbers();
    library.clear();
    return out;
}

TEST(ArtScale, ASmallWindowDrawsFewerPixelsOfTheSameSizes) {
    testing_support::LogCapture log;
    const Drawn small = drawAt(450, 975);
    const Drawn full = drawAt(1080, 1920);
    EXPECT_EQ(engine::ArtCanvas::defaultScale(), 1.0f) << "the reference screen draws today's art";
    const float scale = 450.0f / 1080.0f;

    ASSERT_GT(full.sprites.size(), 100u);
    ASSERT_EQ(small.sprites.size(), full.sprites.size());
    for (const auto& [name, f] : full.sprites) {
        SCOPED_TRACE(name);
        auto it = small.sprites.find(name);
        ASSERT_NE(it, small.sprites.end());
        const Sprite& s = it->second;
        EXPECT_EQ(f.pixelSize(), (engine::Vec2{f.region.w, f.region.h})) << "full scale: a pixel is a pixel";
        EXPECT_EQ(s.pixelSize(), f.pixelSize());
        EXPECT_EQ(s.worldSize(), f.worldSize());
        EXPECT_EQ(s.pivot, f.pivot);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.border[i], f.border[i]);
        // Whole pixels, just enough for the screen's size.
        EXPECT_EQ(s.region.w, std::ceil(f.region.w * scale - 1e-3f));
        EXPECT_EQ(s.region.h, std::ceil(f.region.h * scale - 1e-3f));
    }
    EXPECT_EQ(small.numbers, full.numbers) << "painted letters sit where they did";
    EXPECT_LT(small.texels, full.texels * 0.25) << "about scale squared of the pixels";
}

TEST(ArtScale, TheScaleFollowsTheFrameBetweenAQuarterAndFull) {
    struct Case {
        int frameWidth;
        float scale;
    };
    const Case cases[] = {{450, 450.0f / 1080}, {1080, 1}, {2160, 1}, {360, 1.0f / 3}, {200, 0.25f}, {0, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(engine::ArtCanvas::scaleFor(c.frameWidth), c.scale) << c.frameWidth;
}

}  // namespace
