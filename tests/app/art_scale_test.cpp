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
    float scale = 1;    // the canvases' scale it was drawn at
};

// A renderer that draws nothing but says its pixels are seen, as a window's are.
class SeenRenderer : public engine::HeadlessRenderer {
public:
    using HeadlessRenderer::HeadlessRenderer;
    bool showsPixels() const override { return true; }
};

// The whole game's art as a run on a `width` x `height` screen draws it; `seen` false
// is a headless run that takes no pictures.
Drawn drawAt(int width, int height, bool seen = true) {
    SpriteLibrary& library = SpriteLibrary::shared();
    library.clear();
    engine::Engine eng(1);
    engine::setDisplaySize(eng.app(), width, height);
    std::unique_ptr<engine::Renderer> renderer;
    if (seen) renderer = std::make_unique<SeenRenderer>(width, height);
    else renderer = std::make_unique<engine::HeadlessRenderer>(width, height);
    eng.addSubsystem<engine::RenderSystem>(std::move(renderer));
    volley::addEngineServices(eng, {false, ""});
    volley::registerGame(eng);
    volley::drawPendingArt(eng);
    Drawn out;
    out.scale = engine::ArtCanvas::defaultScale();
    for (const std::string& name : library.names()) {
        const Sprite& s = *library.get(name);
        out.sprites.emplace(name, s);
        out.texels += static_cast<double>(s.region.w) * s.region.h;
    }
    out.numbers = library.numbers();
    library.clear();
    return out;
}

// Every sprite of `drawn` as in `full`, but with just enough whole pixels for `scale`.
void expectSameArtAtScale(const Drawn& drawn, const Drawn& full, float scale) {
    ASSERT_GT(full.sprites.size(), 100u);
    ASSERT_EQ(drawn.sprites.size(), full.sprites.size());
    for (const auto& [name, f] : full.sprites) {
        SCOPED_TRACE(name);
        auto it = drawn.sprites.find(name);
        ASSERT_NE(it, drawn.sprites.end());
        const Sprite& s = it->second;
        EXPECT_EQ(f.pixelSize(), (engine::Vec2{f.region.w, f.region.h})) << "full scale: a pixel is a pixel";
        EXPECT_EQ(s.pixelSize(), f.pixelSize());
        EXPECT_EQ(s.worldSize(), f.worldSize());
        EXPECT_EQ(s.pivot, f.pivot);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.border[i], f.border[i]);
        EXPECT_EQ(s.region.w, std::ceil(f.region.w * scale - 1e-3f));
        EXPECT_EQ(s.region.h, std::ceil(f.region.h * scale - 1e-3f));
    }
    EXPECT_EQ(drawn.numbers, full.numbers) << "painted letters sit where they did";
    EXPECT_LT(drawn.texels, full.texels * scale * scale * 1.4) << "about scale squared of the pixels";
}

TEST(ArtScale, ASmallWindowDrawsFewerPixelsOfTheSameSizes) {
    testing_support::LogCapture log;
    const Drawn small = drawAt(450, 975);
    const Drawn full = drawAt(1080, 1920);
    EXPECT_EQ(full.scale, 1.0f) << "the reference screen draws today's art";
    EXPECT_FLOAT_EQ(small.scale, 450.0f / 1080.0f);
    expectSameArtAtScale(small, full, small.scale);
}

TEST(ArtScale, ArtThatNobodySeesIsDrawnAtAFractionOfThePixelsAtTheSameSizes) {
    testing_support::LogCapture log;
    const Drawn unseen = drawAt(1080, 1920, false);
    const Drawn full = drawAt(1080, 1920);
    EXPECT_EQ(unseen.scale, engine::ArtCanvas::kUnseenScale);
    expectSameArtAtScale(unseen, full, unseen.scale);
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
