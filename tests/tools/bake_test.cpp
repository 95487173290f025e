// The art the browser build shows is the art drawn here: baked to files and read back
// as the page reads it, every sprite keeps its place, size and pixels, and the art's
// numbers come along. A table that is bad in any part is refused, not half used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "assets/art/ArtQueue.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/web/BakedArt.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"
#include "tools/bake/ArtBake.h"

namespace {

using engine::SpriteLibrary;
using engine::SpriteRef;
using volley::KeepingRenderer;

// Removes what an earlier run with the same process id may have left. The directory itself is not
// created here.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("volley_bake_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    return dir;
}

// The game's art drawn as at start, then baked into `dir`; what was drawn stays in
// `drawn` and `sprites`.
struct Baked {
    std::filesystem::path dir;
    // Belongs to the engine's render system after SetUp, so it is valid only while the engine
    // lives.
    KeepingRenderer* drawn = nullptr;
    // These references keep the drawn sprites available for comparison after a test has cleared
    // the shared library.
    std::map<std::string, SpriteRef> sprites;
    std::map<std::string, float, std::less<>> numbers;
};

// Draws and bakes the whole game's art anew for each test. The order in SetUp matters: the
// renderer and services come before the game is registered, the pending art is drawn after that,
// and only then are the names and numbers copied and the files written.
class BakedArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        baked_.dir = freshDir("art");
        auto owned = std::make_unique<KeepingRenderer>(1080, 1920);
        // Taken before the move below, which leaves owned empty.
        baked_.drawn = owned.get();
        eng_.addSubsystem<engine::RenderSystem>(std::move(owned));
        volley::addEngineServices(eng_, {false, ""});
        volley::registerGame(eng_);
        // Art still waiting in the queue has to be drawn now, or its sprites would be absent from
        // the copies and from the files.
        volley::drawPendingArt(eng_);
        SpriteLibrary& library = SpriteLibrary::shared();
        for (const std::string& name : library.names()) baked_.sprites[name] = library.get(name);
        baked_.numbers = library.numbers();
        std::string error;
        // A fatal failure in SetUp makes the test body be skipped, so no test runs against a
        // half-written folder.
        ASSERT_TRUE(volley::writeBakedArt(*baked_.drawn, library, baked_.dir, error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(baked_.dir); }

    // Declared before the engine, so it is destroyed after it and is there for the engine's whole
    // life.
    testing_support::LogCapture log_;
    engine::Engine eng_{1};
    Baked baked_;
};

TEST_F(BakedArtTest, ReadsBackEverySpriteWithItsPixelsAndTheNumbers) {
    SpriteLibrary& library = SpriteLibrary::shared();
    // Emptied so that whatever is found afterwards can only have come from the files.
    library.clear();
    KeepingRenderer loaded(1080, 1920);
    ASSERT_TRUE(engine::loadBakedArt(loaded, library, baked_.dir.string()));

    // Guards the loop below, which would pass without checking anything if no sprites had been
    // drawn.
    ASSERT_GT(baked_.sprites.size(), 100u) << "every set of the game is baked, the deferred ones too";
    // Equal counts, together with finding each old name in the loop, mean that no sprite was lost
    // and none was added.
    EXPECT_EQ(library.size(), baked_.sprites.size());
    for (const auto& [name, was] : baked_.sprites) {
        SCOPED_TRACE(name);
        SpriteRef now = library.get(name);
        ASSERT_NE(now, nullptr);
        // Compared without a tolerance: the numbers must survive being written as text and read
        // back unchanged.
        EXPECT_EQ(now->region, was->region);
        EXPECT_EQ(now->pixelsPerUnit, was->pixelsPerUnit);
        EXPECT_EQ(now->pivot.x, was->pivot.x);
        EXPECT_EQ(now->pivot.y, was->pivot.y);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(now->border[i], was->border[i]);
        EXPECT_EQ(now->textureSize.x, was->textureSize.x);
        EXPECT_EQ(now->textureSize.y, was->textureSize.y);
        // Each texture is looked up in the renderer that made it, as the two renderers hold
        // separate sets.
        const KeepingRenderer::Texture* a = baked_.drawn->kept(was->texture);
        const KeepingRenderer::Texture* b = loaded.kept(now->texture);
        ASSERT_TRUE(a && b);
        // One index is used for both pixel arrays below, which works only if the rows are equally
        // long.
        ASSERT_EQ(a->width, b->width);
        // Differences are counted, so a spoiled sprite gives one failure instead of one for each
        // pixel.
        int differ = 0;
        const int x0 = static_cast<int>(was->region.x), y0 = static_cast<int>(was->region.y);
        for (int y = y0; y < y0 + static_cast<int>(was->region.h); ++y)
            for (int x = x0; x < x0 + static_cast<int>(was->region.w); ++x) {
                // Rows lie one after another: in a texture 1024 wide, x = 10 and y = 2 is pixel 2
                // * 1024 + 10 = 2058.
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a->width) + static_cast<size_t>(x);
                if (a->argb[i] != b->argb[i]) ++differ;
            }
        EXPECT_EQ(differ, 0) << "premultiplied pixels come back exactly";
    }
    EXPECT_EQ(library.numbers(), baked_.numbers);
    // Equal maps could both lack this entry, so it is also looked up by name.
    EXPECT_FALSE(std::isnan(library.number("fx_allclear_cool_width"))) << "the painted words' layout is baked";
}

// The page makes a texture for a page whose picture is still on its way: its reader is
// handed each page's size from the table.
TEST_F(BakedArtTest, AReaderIsHandedEachPagesSizeFromTheTable) {
    // The size as it came in, and the size after the PNG was read. Both grow by one on each call,
    // so the same index means the same page.
    std::vector<engine::Vec2> handed, read;
    // Wraps the ordinary PNG reader. The size is passed by reference and may be changed by that
    // reader, so it has to be noted before the call as well as after it.
    auto reader = [&](engine::Renderer& r, const std::string& path, engine::Vec2& size, std::string& err) {
        handed.push_back(size);
        const engine::TextureId texture = engine::readPngPage(r, path, size, err);
        read.push_back(size);
        return texture;
    };
    KeepingRenderer loaded(1080, 1920);
    SpriteLibrary library;
    ASSERT_TRUE(engine::loadBakedArt(loaded, library, baked_.dir.string(), reader));
    // With a single page, a reader given the first page's size every time would go unnoticed.
    ASSERT_GT(handed.size(), 1u);
    for (size_t i = 0; i < handed.size(); ++i) {
        EXPECT_GT(handed[i].x, 0) << "page " << i;
        EXPECT_EQ(handed[i].x, read[i].x) << "page " << i;
        EXPECT_EQ(handed[i].y, read[i].y) << "page " << i;
    }
}

TEST_F(BakedArtTest, OnlyFullScaleArtIsBaked) {
    // The page takes a sprite's region for its size: art drawn smaller for a small
    // screen would show shrunk there.
    for (const auto& [name, s] : baked_.sprites) EXPECT_EQ(s->pixelSize(), (engine::Vec2{s->region.w, s->region.h})) << name;
    KeepingRenderer renderer(1080, 1920);
    const uint32_t pixels[16] = {};
    auto small = std::make_shared<engine::Sprite>();
    small->name = "small";
    small->texture = renderer.createTexture(4, 4, pixels, 16);
    small->region = {0, 0, 4, 4};
    // Twice the region in each direction, so this sprite counts as drawn at half scale and the
    // bake must refuse it.
    small->size = {8, 8};
    SpriteLibrary library;
    library.add(small);
    std::string error;
    EXPECT_FALSE(volley::writeBakedArt(renderer, library, baked_.dir / "small", error));
    EXPECT_NE(error.find("small"), std::string::npos) << error;
}

// Writes one bad table after another over the good one in the baked folder, so the pictures stay
// in place while the table changes. Each case has to be refused as a whole.
TEST_F(BakedArtTest, RefusesABadTable) {
    const std::string page = "\"pages\": [{\"file\": \"page_00.png\"}]";
    // Left open after the last comma so that a case can finish it. The case that adds page 1
    // points past the end, since the table lists a single page, number 0.
    const std::string sprite = R"({"name": "a", "region": [0, 0, 4, 4], "pixelsPerUnit": 100, "pivot": [0.5, 0.5],
                                   "border": [0, 0, 0, 0], "textureSize": [0, 0], )";
    const struct {
        const char* what;
        std::string table;
    } cases[] = {
        {"not JSON", "{\"pages\": ["},
        {"no sprites", "{" + page + "}"},
        {"a page outside the folder", R"({"pages": [{"file": "../page_00.png"}], "sprites": []})"},
        {"a page that is missing", R"({"pages": [{"file": "page_99.png"}], "sprites": []})"},
        {"a sprite on no page", "{" + page + ", \"sprites\": [" + sprite + "\"page\": 1}]}"},
        {"a sprite without its pivot", "{" + page + R"(, "sprites": [{"name": "a", "page": 0, "region": [0, 0, 4, 4],
                                          "pixelsPerUnit": 100, "border": [0, 0, 0, 0], "textureSize": [0, 0]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The unnamed stream is closed at the end of this statement, so the table is fully on disk
        // before it is loaded. Opening it also discards the previous case's text.
        std::ofstream(baked_.dir / "art.json") << c.table;
        // A new renderer and library for each case, so nothing loaded by one can affect the next.
        KeepingRenderer loaded(1080, 1920);
        SpriteLibrary library;
        EXPECT_FALSE(engine::loadBakedArt(loaded, library, baked_.dir.string()));
        EXPECT_TRUE(log_.contains("baked art"));
    }
    SpriteLibrary library;
    KeepingRenderer loaded(1080, 1920);
    // A folder that does not exist has to give false as well, just like a bad table.
    EXPECT_FALSE(engine::loadBakedArt(loaded, library, (baked_.dir / "nowhere").string()));
}

}  // namespace
