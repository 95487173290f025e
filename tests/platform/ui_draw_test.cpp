// What canvases draw: order, alpha through groups, image geometry, text layout and
// its cache. A recording renderer stands in for the backend; it measures text as
// 0.55 x size per character, 1.2 x size high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSkeletonAnimation.h"
#include "support/TestWorld.h"
#include "support/UiPlacement.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Keeps the draw calls in plain vectors in call order, so an index into quads or vertices is also
// the drawing order. Text images get texture ids from 1000 up, apart from the small sprite ids
// used here and from 0, which marks an untextured quad; the caret test tells quads apart by that.
class FakeRenderer : public Renderer {
public:
    struct TextCall {
        std::string_view text;  // valid until the label lays out again
        int pixelSize;
    };
    // Room is reserved up front because the allocation test counts allocations made while drawing.
    // Growth of these vectors would be counted against the canvas. clear() keeps the capacity, so
    // later draws reuse it.
    FakeRenderer() {
        quads.reserve(512);
        vertices.reserve(512);
        texts.reserve(512);
    }
    int width() const override { return Engine::current().app().screenWidth; }
    int height() const override { return Engine::current().app().screenHeight; }
    // Ids start at 1, which leaves 0 free to mean no texture.
    TextureId createTexture(int, int, const uint32_t*, int) override { return nextTexture_++; }
    void destroyTexture(TextureId) override {}
    // Clearing at the start of a frame rather than at its end leaves the last frame's calls
    // readable after frames() returns.
    void begin(Color) override { clear(); }
    void drawQuad(const Quad& q) override { quads.push_back(q); }
    void drawTriangles(TextureId, const ScreenVertex* v, int count) override {
        vertices.insert(vertices.end(), v, v + count);
    }
    // Each clip as it is set, with the number of quads drawn before it; none: cleared.
    void setClip(const Rect* r) override { clips.push_back({r ? std::optional<Rect>(*r) : std::nullopt, quads.size()}); }
    void setViewport(const Rect*) override {}
    void end() override {}
    // Records the request, then gives back an image size rounded to whole pixels. The last value
    // is the height above the baseline, 0.95 x size: 19 for 20 pixels and 38 for 40, which is what
    // lines up mixed sizes in the layout test.
    TextImage text(std::string_view utf8, int px, bool) override {
        texts.push_back({utf8, px});
        Vec2 s = measureText(utf8, px);
        return {static_cast<TextureId>(1000 + px), static_cast<int>(std::lround(s.x)),
                static_cast<int>(std::lround(s.y)), static_cast<int>(std::lround(0.95f * static_cast<float>(px)))};
    }
    // Width counts bytes, not characters, so expected widths hold for ASCII text. Four letters at
    // 20 pixels measure 0.55 x 20 x 4 = 44.
    Vec2 measureText(std::string_view utf8, int px, bool = true) override {
        return {0.55f * static_cast<float>(px) * static_cast<float>(utf8.size()), 1.2f * static_cast<float>(px)};
    }
    bool capture(Picture&) override { return false; }

    void clear() {
        clips.clear();
        quads.clear();
        vertices.clear();
        texts.clear();
    }
    // A quad with index i is drawn under the last clip whose quadsBefore is at most i. An empty
    // rect means that clipping was switched off.
    struct Clip {
        std::optional<Rect> rect;
        size_t quadsBefore;
    };
    std::vector<Clip> clips;
    std::vector<Quad> quads;
    std::vector<ScreenVertex> vertices;
    std::vector<TextCall> texts;

private:
    TextureId nextTexture_ = 1;
};

// Renderer pixels (top left, y down) of a quad's top-left and bottom-right corners.
struct Box {
    float left, top, right, bottom;
};
// Reads corners 0 and 2 as they stand, without sorting them. For a turned quad left may exceed
// right, so the skeleton test looks at corner 0 directly instead.
Box boxOf(const Quad& q) { return {q.corners[0].x, q.corners[0].y, q.corners[2].x, q.corners[2].y}; }

// Uses EXPECT, so one wrong edge still lets the other three report. A failure points at these
// lines; in table tests SCOPED_TRACE tells which case it was.
void expectBox(const Quad& q, Box want) {
    Box b = boxOf(q);
    EXPECT_NEAR(b.left, want.left, 0.01f);
    EXPECT_NEAR(b.top, want.top, 0.01f);
    EXPECT_NEAR(b.right, want.right, 0.01f);
    EXPECT_NEAR(b.bottom, want.bottom, 0.01f);
}

// Gives the tests one canvas and a renderer that is handed to it directly, with no RenderSystem in
// between. The object and component pointers are plain ones into the scene, so a test that
// destroys an element must not use its pointer afterwards.
class UiDraw : public TestWorld {
protected:
    UiDraw() {
        canvasObject = createUiObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
    }
    // An element at x, y (bottom left) of w x h UI units.
    SceneObject* element(const std::string& name, Rect r, SceneObject* parent = nullptr) {
        // The position is relative to the parent's bottom-left corner: an element at x 200 inside
        // a parent at x 100 lands at x 300. Without a parent it goes straight under the canvas,
        // after the siblings already there.
        return testing_support::placeUi(name, r, parent ? parent : canvasObject);
    }
    Image* image(const std::string& name, Rect r, SceneObject* parent = nullptr) {
        return element(name, r, parent)->addComponent<Image>();
    }
    // Draws without running a frame, so game time stands still and a test can compare two draws
    // that differ just by what it changed. Clearing first means the counts belong to this draw
    // alone, and that pointers into the earlier quads no longer hold.
    void draw() {
        fake.clear();
        canvas->drawScreen(fake);
    }

    FakeRenderer fake;
    SceneObject* canvasObject;
    Canvas* canvas;
};

}  // namespace

// Group alphas multiply down the tree, while an image's own colour alpha stays with that image.
// Panel's 0.8 therefore shows in its own quad and not in Child's.
TEST_F(UiDraw, TreeDrawsInSiblingOrderWithGroupAlphaMultipliedDown) {
    canvasObject->addComponent<CanvasGroup>()->setAlpha(0.5f);
    Image* panel = image("Panel", {0, 0, 500, 500});
    panel->object().addComponent<CanvasGroup>()->setAlpha(0.5f);
    panel->setColor(Color::rgb(0xff0000, 0.8f));
    Image* child = image("Child", {10, 10, 100, 100}, &panel->object());
    Image* sibling = image("Sibling", {600, 0, 100, 100});

    draw();
    ASSERT_EQ(fake.quads.size(), 3u);
    EXPECT_FLOAT_EQ(fake.quads[0].color.a, 0.2f);  // 0.8 x 0.5 x 0.5
    EXPECT_FLOAT_EQ(fake.quads[0].color.r, 1.0f);
    // Child has full colour alpha and sits under both groups: 1 x 0.5 x 0.5. A result of 0.2 would
    // mean that Panel's colour had leaked into its child.
    EXPECT_FLOAT_EQ(fake.quads[1].color.a, 0.25f);
    EXPECT_FLOAT_EQ(fake.quads[2].color.a, 0.5f);
    // effectiveAlpha() must agree with the alpha that reached the renderer, for the same three
    // images.
    EXPECT_FLOAT_EQ(panel->effectiveAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(child->effectiveAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(sibling->effectiveAlpha(), 0.5f);
    expectBox(fake.quads[1], {10, 1810, 110, 1910});  // y 10..110 up is rows 1810..1910 down

    // A disabled group counts for nothing; a group at zero hides its subtree.
    panel->object().getComponent<CanvasGroup>()->setEnabled(false);
    draw();
    // With Panel's group off, just the canvas group is left above Child: 1 x 0.5.
    EXPECT_FLOAT_EQ(fake.quads[1].color.a, 0.5f);
    panel->object().getComponent<CanvasGroup>()->setEnabled(true);
    panel->object().getComponent<CanvasGroup>()->setAlpha(0);
    draw();
    // Panel and Child send no quads at all, rather than quads with zero alpha, so Sibling moves up
    // to index 0.
    ASSERT_EQ(fake.quads.size(), 1u);
    EXPECT_EQ(fake.quads[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(child->effectiveAlpha(), 0.0f);

    // Later siblings draw on top: moving Panel last moves its quads last.
    panel->object().getComponent<CanvasGroup>()->setAlpha(1);
    // The canvas has two children, so index 1 is the last place. Child moves along because a
    // subtree is drawn together, right after its root.
    panel->object().setSiblingIndex(1);
    draw();
    ASSERT_EQ(fake.quads.size(), 3u);
    EXPECT_FLOAT_EQ(fake.quads[0].color.a, 0.5f);   // Sibling
    // Its own 0.8 x the group's 1 x the canvas group's 0.5.
    EXPECT_FLOAT_EQ(fake.quads[1].color.a, 0.4f);   // Panel
    EXPECT_FLOAT_EQ(fake.quads[2].color.a, 0.5f);   // Child
}

// Masks set a clip on the renderer and leave the quads whole. A nested mask narrows the clip to
// the overlap, and leaving a mask has to restore what was in force before it.
TEST_F(UiDraw, AMaskClipsItsChildrenToItsRectAndNestedMasksToBoth) {
    Image* view = image("View", {100, 100, 400, 600});
    view->object().addComponent<RectMask>();
    image("Row", {0, 500, 400, 300}, &view->object());  // half above the view
    // In canvas units this spans x 300..700 and y 100..400, while the view ends at x 500. It has a
    // mask but no image, so it adds a clip and no quad.
    SceneObject* inner = element("Inner", {200, 0, 400, 300}, &view->object());  // half right of it
    inner->addComponent<RectMask>();
    image("Deep", {0, 0, 50, 50}, inner);
    image("After", {0, 0, 10, 10});

    draw();
    ASSERT_EQ(fake.quads.size(), 4u);  // View, Row, Deep, After
    ASSERT_EQ(fake.clips.size(), 4u);
    // Renderer pixels, y down: the view spans rows 1220..1820.
    EXPECT_EQ(fake.clips[0].rect, (Rect{100, 1220, 400, 600}));
    EXPECT_EQ(fake.clips[0].quadsBefore, 1u);  // the view itself is not clipped by its own mask
    // The overlap is x 300..500, 200 wide, and y 100..400, which is rows 1520..1820.
    EXPECT_EQ(fake.clips[1].rect, (Rect{300, 1520, 200, 300}));  // the inner mask inside the view's
    // Leaving the inner mask sets the outer rect again. Clearing the clip here instead would let
    // later children of View spill out.
    EXPECT_EQ(fake.clips[2].rect, (Rect{100, 1220, 400, 600}));  // back to the view's
    EXPECT_FALSE(fake.clips[3].rect.has_value());                // and none after it
    // View, Row and Deep came before, so After, with index 3, is drawn unclipped.
    EXPECT_EQ(fake.clips[3].quadsBefore, 3u);
}

TEST_F(UiDraw, ImageTypesAndFills) {
    // The image covers x 100..500, y 200..400 (y up): renderer rows 1520..1720.
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = 7;
    // The region is 2:1 like the 400 x 200 image, so the plain cases fill the rect without
    // distortion. Source rects count y downwards, as the renderer does.
    sprite->region = {10, 20, 40, 20};
    sprite->border[0] = sprite->border[1] = sprite->border[2] = sprite->border[3] = 4;
    // A copy, so changing its region leaves the first sprite alone. Its 1:1 shape differs from the
    // image's 2:1, which gives the aspect case something to correct.
    auto square = std::make_shared<Sprite>(*sprite);
    square->region = {10, 20, 20, 20};

    using T = Image::Type;
    using F = Image::FillMethod;
    struct Case {
        const char* name;
        std::function<void(Image&)> setup;
        size_t quads;
        // Where the first quad lands on screen; the sliced case checks one of its nine pieces this
        // way.
        Box first;
        Rect source;
        TextureId texture;
    };
    const Case cases[] = {
        {"no sprite: a plain rect", [](Image&) {}, 1, {100, 1520, 500, 1720}, {}, 0},
        {"simple", [&](Image& i) { i.setSprite(sprite); }, 1, {100, 1520, 500, 1720}, {10, 20, 40, 20}, 7},
        {"aspect kept, centred",
         [&](Image& i) {
             i.setSprite(square);
             // A square fits the 400 x 200 rect at 200 x 200, leaving 100 units free on either
             // side: x 200..400.
             i.setPreserveAspect(true);
         },
         1, {200, 1520, 400, 1720}, {10, 20, 20, 20}, 7},
        {"filled from the left",
         [&](Image& i) {
             i.setSprite(sprite);
             i.setType(T::Filled);
             // The fill cuts the rect and the source by the same share, so the art is revealed and
             // not squeezed: 0.25 x 400 = 100 units across and 0.25 x 40 = 10 pixels of the
             // sprite.
             i.setFillAmount(0.25f);
         },
         1, {100, 1520, 200, 1720}, {10, 20, 10, 20}, 7},
        {"filled from the right",
         [&](Image& i) {
             i.setSprite(sprite);
             i.setType(T::Filled);
             i.setFillOrigin(Image::kOriginRight);
             // The kept quarter is the right end, so the source starts 30 pixels in, at 10 + 30 =
             // 40.
             i.setFillAmount(0.25f);
         },
         1, {400, 1520, 500, 1720}, {40, 20, 10, 20}, 7},
        {"filled up from the bottom",
         [&](Image& i) {
             i.setSprite(sprite);
             i.setType(T::Filled);
             i.setFillMethod(F::Vertical);
             // Half of 20 source rows is 10. The lower half on screen is the later half of the
             // source, so it starts at 20 + 10 = 30.
             i.setFillAmount(0.5f);
         },
         1, {100, 1620, 500, 1720}, {10, 30, 40, 10}, 7},
        {"filled down from the top",
         [&](Image& i) {
             i.setSprite(sprite);
             i.setType(T::Filled);
             i.setFillMethod(F::Vertical);
             i.setFillOrigin(Image::kOriginTop);
             i.setFillAmount(0.5f);
         },
         1, {100, 1520, 500, 1620}, {10, 20, 40, 10}, 7},
        {"plain bar filled to a third",
         [&](Image& i) {
             i.setType(T::Filled);
             // Filling works without a sprite too: a plain rect cut to 400 / 3 units wide.
             i.setFillAmount(1.0f / 3);
         },
         1, {100, 1520, 100 + 400.0f / 3, 1720}, {}, 0},
        {"empty fill draws nothing",
         [&](Image& i) {
             i.setType(T::Filled);
             // An amount below zero draws the same as an empty bar, not a quad with its sides
             // swapped.
             i.setFillAmount(-1);
         },
         0, {}, {}, 0},
        {"sliced: the bottom-left corner keeps the border size",
         [&](Image& i) {
             i.setSprite(sprite);
             // Slices come bottom row first. The corner is 4 x 4 units at rows 1716..1720, taken
             // from the last 4 rows of the source: 20 + 20 - 4 = 36.
             i.setType(T::Sliced);
         },
         9, {100, 1716, 104, 1720}, {10, 36, 4, 4}, 7},
        {"full radial is the whole sprite",
         [&](Image& i) {
             i.setSprite(sprite);
             i.setType(T::Filled);
             // The fill amount is left at its default, which is full, so the image takes the plain
             // quad path and sends no triangles.
             i.setFillMethod(F::Radial360);
         },
         1, {100, 1520, 500, 1720}, {10, 20, 40, 20}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new image for each case starts from default settings, so no setter carries over from
        // the case before.
        Image* img = image("img", {100, 200, 400, 200});
        c.setup(*img);
        draw();
        ASSERT_EQ(fake.quads.size(), c.quads);
        EXPECT_TRUE(fake.vertices.empty());
        if (c.quads > 0) {
            expectBox(fake.quads[0], c.first);
            EXPECT_EQ(fake.quads[0].texture, c.texture);
            // Without a texture the source rect has no meaning, so it is not compared.
            if (c.texture) {
                EXPECT_EQ(fake.quads[0].source, c.source);
            }
        }
        // The old image has to be gone before the next case, or its quad would be counted there as
        // well. The frame lets the destruction finish.
        engine().destroy(&img->object());
        frames(1);
    }
}

TEST_F(UiDraw, NativeSizeFollowsPixelsPerUnitWhateverTheAnchors) {
    auto sprite = std::make_shared<Sprite>();
    sprite->region = {0, 0, 64, 32};
    Image* img = image("icon", {0, 0, 10, 10});
    img->setSprite(sprite);
    img->setNativeSize();
    EXPECT_EQ(img->rectTransform()->size(), (Vec2{64, 32}));
    // The image shares this sprite, so the new value counts at the next setNativeSize() without
    // setting the sprite again. 64 x 32 pixels at two units each give 128 x 64.
    sprite->pixelsPerUnit = 50;  // a sprite drawn at half resolution shows twice as big
    // These anchors already span half the canvas width and its full height, so the wanted size has
    // to be reached by correcting for that span rather than by storing 128 x 64 directly.
    img->rectTransform()->setAnchors({0, 0}, {0.5f, 1});  // stretched: the size still comes out right
    img->setNativeSize();
    EXPECT_EQ(img->rectTransform()->size(), (Vec2{128, 64}));
}

// Borders keep their sprite size on screen and the centre takes the rest. When a side is too short
// for both of its borders, they share it evenly.
TEST_F(UiDraw, SlicedCentreStretchesAndBordersShrinkInTinyRects) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = 3;
    sprite->region = {0, 0, 30, 30};
    sprite->pixelsPerUnit = 50;  // each sprite pixel is two UI units
    for (float& b : sprite->border) b = 10;
    Image* img = image("panel", {0, 0, 300, 100});
    img->setSprite(sprite);
    img->setType(Image::Type::Sliced);
    draw();
    ASSERT_EQ(fake.quads.size(), 9u);
    // Index 4 is the middle of three rows of three. In y up it spans 20..80, which is 100 high
    // less a border of 20 at both ends.
    expectBox(fake.quads[4], {20, 1920 - 80, 280, 1920 - 20});  // centre: borders of 20 units
    EXPECT_EQ(fake.quads[4].source, (Rect{10, 10, 10, 10}));

    // 30 units high cannot hold 2 x 20: both borders shrink to 15, no middle row.
    img->rectTransform()->setSizeDelta({300, 30});
    draw();
    // The middle row has no height and is left out, which leaves two rows of three. Width is
    // handled apart from height: the corner is 15 high but still 20 wide.
    ASSERT_EQ(fake.quads.size(), 6u);
    expectBox(fake.quads[0], {0, 1905, 20, 1920});
}

TEST_F(UiDraw, ArtDrawnAtAnotherResolutionLaysOutByItsOwnPixels) {
    // The same 30-pixel panel with 10-pixel borders, held in its texture at full size
    // and at 0.4 of it: the layout and the borders on screen are the same, the texture
    // is cut where its own borders are.
    struct Case {
        const char* name;
        float texels;
    };
    for (const Case c : {Case{"full", 30}, Case{"0.4", 12}}) {
        SCOPED_TRACE(c.name);
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = 3;
        sprite->region = {100, 50, c.texels, c.texels};
        // The size in the art's own pixels, which can differ from the region's size in the
        // texture. Borders are given in these pixels as well, so they must be scaled before they
        // cut the texture.
        sprite->size = {30, 30};
        sprite->pixelsPerUnit = 50;
        for (float& b : sprite->border) b = 10;
        Image* img = image("panel", {0, 0, 300, 100});
        img->setSprite(sprite);
        // 30 art pixels at two units each; the 12 texels of the reduced case play no part.
        EXPECT_EQ(img->nativeSize(), (Vec2{60, 60}));
        img->setType(Image::Type::Sliced);
        draw();
        ASSERT_EQ(fake.quads.size(), 9u);
        expectBox(fake.quads[4], {20, 1920 - 80, 280, 1920 - 20});
        const float k = c.texels / 30;
        // For 12 texels k is 0.4, so a 10-pixel border is 4 texels and the centre piece is {104,
        // 54, 4, 4}.
        EXPECT_EQ(fake.quads[4].source, (Rect{100 + 10 * k, 50 + 10 * k, 10 * k, 10 * k}));
        engine().destroy(&img->object());
        frames(1);
    }
}

// The sweep is stretched to the rect instead of using true angles: an eighth of a turn ends
// exactly on a corner although the image is 400 x 200, where a real 45 degrees would meet the top
// edge halfway to it.
TEST_F(UiDraw, RadialFillSweepsAFanFromItsOrigin) {
    // The image covers x 100..500, y 200..400: renderer centre (300, 1620), corners at
    // x 100 / 500 and rows 1520 / 1720. Each case lists the fan's rim, in sweep order.
    struct Case {
        const char* name;
        int origin;
        bool clockwise;
        float amount;
        // Starts at the middle of the origin's edge, takes in the corners passed on the way and
        // ends where the sweep stops.
        std::vector<Vec2> rim;
    };
    const Case cases[] = {
        {"a quarter clockwise from 12", Image::kRadialTop, true, 0.25f, {{300, 1520}, {500, 1520}, {500, 1620}}},
        {"five eighths clockwise from 12", Image::kRadialTop, true, 0.625f,
         {{300, 1520}, {500, 1520}, {500, 1720}, {100, 1720}}},
        {"a quarter counter-clockwise from 3", Image::kRadialRight, false, 0.25f,
         {{500, 1620}, {500, 1520}, {300, 1520}}},
        {"half clockwise from 6", Image::kRadialBottom, true, 0.5f,
         {{300, 1720}, {100, 1720}, {100, 1520}, {300, 1520}}},
        {"an eighth clockwise from 9 ends on a corner", Image::kRadialLeft, true, 0.125f, {{100, 1620}, {100, 1520}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* img = image("timer", {100, 200, 400, 200});
        img->setType(Image::Type::Filled);
        img->setFillMethod(Image::FillMethod::Radial360);
        img->setFillOrigin(c.origin);
        img->setFillClockwise(c.clockwise);
        img->setFillAmount(c.amount);
        draw();
        EXPECT_TRUE(fake.quads.empty());
        // Neighbouring rim points make one triangle with the centre, so n points give n - 1
        // triangles. The last case has two points and must give exactly one, with no empty
        // triangle after the corner.
        ASSERT_EQ(fake.vertices.size(), 3 * (c.rim.size() - 1));
        for (size_t t = 0; t + 1 < c.rim.size(); ++t) {
            const ScreenVertex* tri = &fake.vertices[3 * t];
            EXPECT_EQ(tri[0].position, (Vec2{300, 1620})) << t;
            EXPECT_NEAR(tri[1].position.x, c.rim[t].x, 1e-3f) << t;
            EXPECT_NEAR(tri[1].position.y, c.rim[t].y, 1e-3f) << t;
            EXPECT_NEAR(tri[2].position.x, c.rim[t + 1].x, 1e-3f) << t;
            EXPECT_NEAR(tri[2].position.y, c.rim[t + 1].y, 1e-3f) << t;
        }
        engine().destroy(&img->object());
        frames(1);
    }
}

TEST_F(UiDraw, RadialFillSamplesItsOwnRegionOfAnAtlas) {
    auto atlas = std::make_shared<Sprite>();
    atlas->texture = 7;
    atlas->region = {100, 100, 50, 50};
    // Texture coordinates are fractions of the whole texture, so its size is needed to turn the
    // region's pixels into them.
    atlas->textureSize = {400, 400};
    Image* img = image("timer", {100, 200, 400, 200});
    img->setSprite(atlas);
    img->setType(Image::Type::Filled);
    img->setFillMethod(Image::FillMethod::Radial360);
    img->setFillAmount(0.5f);  // a full circle is drawn as a plain quad
    draw();
    ASSERT_FALSE(fake.vertices.empty());
    // The fan's centre is the middle of the region, not of the whole texture.
    EXPECT_NEAR(fake.vertices[0].uv.x, 125.0f / 400, 1e-5f);
    EXPECT_NEAR(fake.vertices[0].uv.y, 125.0f / 400, 1e-5f);
    // The rim must stay between 0.25 and 0.375 across, or the fan would show neighbouring art from
    // the atlas.
    for (const ScreenVertex& v : fake.vertices) {
        EXPECT_GE(v.uv.x, 100.0f / 400 - 1e-5f);
        EXPECT_LE(v.uv.x, 150.0f / 400 + 1e-5f);
    }
}

// "aaaa bbbb" is 9 x 11 = 99 units and just fits in 100; a further word would need 154. Right
// aligned, it starts at 200 - 99 = 101. "ab" is 22 wide, so centred it starts at 100 + 78 / 2 =
// 139, and its top is 1020 + 76 / 2 = 1058.
TEST_F(UiDraw, TextLaysOutLinesByWidthAndAlignment) {
    // 20-unit font: 11 units a character, 24 a line. The label is 100 x 100 at (100, 800):
    // renderer rows 1020 (top) .. 1120.
    struct Seg {
        std::string text;
        float left, top;
    };
    struct Case {
        const char* name;
        std::string text;
        TextAnchor align;
        bool wrap;
        // One entry for each run of one style on one line. An empty line has no entry, yet it
        // takes up 24 units: "b" in the newline case starts at 1020 + 48.
        std::vector<Seg> segments;
        int lines;
    };
    using A = TextAnchor;
    const Case cases[] = {
        {"wraps at the space that fits", "aaaa bbbb cccc", A::UpperLeft, true,
         {{"aaaa bbbb", 100, 1020}, {"cccc", 100, 1044}}, 2},
        {"no wrap runs over", "aaaa bbbb cccc", A::UpperLeft, false, {{"aaaa bbbb cccc", 100, 1020}}, 1},
        {"right aligned per line", "aaaa bbbb cccc", A::UpperRight, true,
         {{"aaaa bbbb", 101, 1020}, {"cccc", 156, 1044}}, 2},
        {"centred both ways", "ab", A::MiddleCenter, true, {{"ab", 139, 1058}}, 1},
        {"bottom", "ab", A::LowerLeft, true, {{"ab", 100, 1096}}, 1},
        {"newlines, an empty line kept", "a\n\nb", A::UpperLeft, true, {{"a", 100, 1020}, {"b", 100, 1068}}, 3},
        {"a word wider than the rect gets its own line", "x abcdefghijkl", A::UpperLeft, true,
         {{"x", 100, 1020}, {"abcdefghijkl", 100, 1044}}, 2},
        {"a too-wide first word leaves no empty line above it", "abcdefghijkl x", A::UpperLeft, true,
         {{"abcdefghijkl", 100, 1020}, {"x", 100, 1044}}, 2},
        {"sizes share a baseline", "ab <size=40>CD</size>", A::UpperLeft, false,
         {{"ab ", 100, 1039}, {"CD", 133, 1020}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* t = element("label", {100, 800, 100, 100})->addComponent<Text>();
        t->setFontSize(20);
        t->setText(c.text);
        t->setAlignment(c.align);
        t->setWrap(c.wrap);
        draw();
        ASSERT_EQ(fake.quads.size(), c.segments.size());
        for (size_t i = 0; i < c.segments.size(); ++i) {
            // Relies on each run asking for its text image and sending its quad in the same order,
            // so that index i means the same run in both lists.
            EXPECT_EQ(fake.texts[i].text, c.segments[i].text);
            EXPECT_NEAR(fake.quads[i].corners[0].x, c.segments[i].left, 0.01f) << i;
            EXPECT_NEAR(fake.quads[i].corners[0].y, c.segments[i].top, 0.01f) << i;
        }
        EXPECT_EQ(t->lineCount(), c.lines);
        engine().destroy(&t->object());
        frames(1);
    }
}

// A colour tag replaces the red, green and blue of its run but not the alpha, so a label fades as
// a whole: 0.5 of the label x 0.5 of the group = 0.25.
TEST_F(UiDraw, RichTextColoursKeepTheLabelAlpha) {
    canvasObject->addComponent<CanvasGroup>()->setAlpha(0.5f);
    Text* t = element("label", {0, 0, 800, 100})->addComponent<Text>();
    t->setColor({0, 0, 1, 0.5f});
    t->setText("Hi <color=#ff0000>there</color>");
    draw();
    ASSERT_EQ(fake.quads.size(), 2u);
    EXPECT_EQ(fake.quads[0].color, (Color{0, 0, 1, 0.25f}));
    EXPECT_EQ(fake.quads[1].color, (Color{1, 0, 0, 0.25f}));
    // Colour changes need no new layout.
    t->setColor({0, 1, 0, 1});
    draw();
    EXPECT_EQ(fake.quads[0].color, (Color{0, 1, 0, 0.5f}));
    // Still the layout from the first draw: colours are applied when drawing and are not part of
    // what the cache depends on.
    EXPECT_EQ(t->layoutCount(), 1);
}

TEST_F(UiDraw, TextRendersAtCanvasScaleAndScalesWithItsTransform) {
    engine().app().screenWidth = 540;  // half the reference: 0.5 px per unit
    engine().app().screenHeight = 960;
    Text* t = element("label", {0, 0, 1000, 100})->addComponent<Text>();
    t->setFontSize(40);
    t->setText("abcd");
    draw();
    ASSERT_EQ(fake.texts.size(), 1u);
    // The 40-unit font is requested at 40 x 0.5 pixels, its size on screen, rather than drawn
    // large and shrunk.
    EXPECT_EQ(fake.texts[0].pixelSize, 20);
    EXPECT_NEAR(boxOf(fake.quads[0]).right - boxOf(fake.quads[0]).left, 44, 0.01f);  // 0.55 x 20 x 4

    // A popup scaling in stretches the same text image; nothing is rendered again.
    t->transform().setLocalScale({0.5f, 0.5f, 1});
    draw();
    EXPECT_EQ(fake.texts[0].pixelSize, 20);
    EXPECT_NEAR(boxOf(fake.quads[0]).right - boxOf(fake.quads[0]).left, 22, 0.01f);
    EXPECT_EQ(t->layoutCount(), 1);
}

TEST_F(UiDraw, UnchangedScreenRedrawsWithoutAllocatingOrLayingOutAgain) {
    image("Background", {0, 0, 1080, 1920});
    SceneObject* btn = element("Click_Play", {300, 300, 480, 160});
    btn->addComponent<Image>();
    btn->addComponent<Button>();
    Text* label = element("textPlay", {0, 0, 480, 160}, btn)->addComponent<Text>();
    label->setText("<size=60>PLAY</size> now");
    label->setAlignment(TextAnchor::MiddleCenter);
    Text* score = element("textScore", {0, 1700, 1080, 200})->addComponent<Text>();
    score->setText("1234");

    // The first draw does the layouts and fills the caches. Counting starts after it, so just the
    // repeated draws have to be free of allocations.
    draw();
    size_t quads = fake.quads.size();
    uint64_t before = threadAllocationCount();
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(threadAllocationCount() - before, 0u);
    EXPECT_EQ(fake.quads.size(), quads);
    EXPECT_EQ(label->layoutCount(), 1);

    struct Change {
        const char* name;
        std::function<void()> apply;
        // The counts add up over the table and each change stays in force for the next one, so the
        // order of the cases matters. Setting equal text or moving the label leaves the count as
        // it was; text, font size, rect size and screen size each add one.
        int layouts;  // of textScore, after the change and a draw
    };
    const Change changes[] = {
        {"same text again", [&] { score->setText("1234"); }, 1},
        {"new text", [&] { score->setText("1235"); }, 2},
        {"font size", [&] { score->setFontSize(50); }, 3},
        {"rect size", [&] { score->rectTransform()->setSizeDelta({900, 200}); }, 4},
        {"moved only", [&] { score->rectTransform()->setAnchoredPosition({10, 1600}); }, 4},
        {"screen width", [&] { engine().app().screenWidth = 720; }, 5},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        draw();
        EXPECT_EQ(score->layoutCount(), c.layouts);
    }
}

TEST_F(UiDraw, CaretBlinksOnRealTimeAtTheEndOfTheText) {
    SceneObject* box = element("inputName", {100, 1000, 800, 120});
    auto* field = box->addComponent<InputField>();
    SceneObject* textObject = createUiObject("Text", box);
    textObject->getComponent<RectTransform>()->stretchToParent();
    field->setTextComponent(textObject->addComponent<Text>());
    field->setText("abc");
    // The box has no image and text quads carry a texture id, so the first untextured quad is the
    // caret. The pointer leads into the recorded quads and holds until the next call.
    auto caret = [&]() -> const Quad* {
        draw();
        for (auto& q : fake.quads)
            if (q.texture == 0) return &q;
        return nullptr;
    };
    EXPECT_EQ(caret(), nullptr);  // not editing
    Time::setTimeScale(0);        // paused: the caret still blinks
    field->select();
    const Quad* q = caret();
    ASSERT_NE(q, nullptr);
    // After "abc" (3 x 22 units), over the middle 80% of the 48-unit line at the top.
    EXPECT_NEAR(boxOf(*q).left, 166, 0.01f);
    // The line hangs from the box's top at y 1120. Leaving out 10% of 48, or 4.8 units, at both
    // ends gives the middle 80%.
    EXPECT_NEAR(boxOf(*q).top, 1920 - (1000 + 120 - 4.8f), 0.01f);
    EXPECT_NEAR(boxOf(*q).bottom, 1920 - (1000 + 72 + 4.8f), 0.01f);
    // The caret is shown for half a second and hidden for the next, so 30 frames hide it and 30
    // more bring it back.
    frames(30);  // half a second
    EXPECT_EQ(caret(), nullptr);
    frames(30);
    EXPECT_NE(caret(), nullptr);
}

TEST_F(UiDraw, CanvasIsAScreenLayerOfTheRenderSystem) {
    auto owned = std::make_unique<FakeRenderer>();
    // The render system takes the renderer over; this plain pointer is for looking at the calls
    // and is good while the engine keeps that system.
    FakeRenderer* r = owned.get();
    auto& rs = engine().addSubsystem<RenderSystem>(std::move(owned));
    SceneObject* hud = createUiObject("HUD");
    hud->addComponent<Canvas>()->setSortingOrder(3);
    image("Bar", {0, 0, 100, 100}, hud)->setColor(Color::rgb(0x00ff00));
    // HUD's canvas joined as soon as it was added, with no frame run in between.
    EXPECT_EQ(rs.screenLayerCount(), 1u);
    frames(1);  // the fixture's canvas, enabled before the render system existed, joins too
    EXPECT_EQ(rs.screenLayerCount(), 2u);
    // The fixture's canvas has no children, so its layer adds no quads and Bar is alone.
    ASSERT_EQ(r->quads.size(), 1u);
    EXPECT_EQ(r->quads[0].color, Color::rgb(0x00ff00));
    hud->setActive(false);
    // A canvas switched off leaves the render system at once, not at the next frame.
    EXPECT_EQ(rs.screenLayerCount(), 1u);
    frames(1);
    EXPECT_TRUE(r->quads.empty());
}

// A skeleton inside the UI tree: drawn at its rect, in its place among siblings,
// under the groups above it, turned and scaled with its parents; its tracks run on
// game time like the world one.
TEST_F(UiDraw, SkeletonDrawsInItsRectOnGameTime) {
    SceneObject* pop = element("Pop", {100, 200, 400, 200});
    pop->addComponent<CanvasGroup>()->setAlpha(0.5f);
    auto* sk = element("Art", {0, 0, 400, 200}, pop)->addComponent<UiSkeletonAnimation>();
    image("Over", {0, 0, 10, 10}, pop);
    // The animation is registered as one second long, which makes its normalized time equal to the
    // seconds played.
    sk->addAnimation("animation", 1.0f);
    sk->setSkin("x2");
    std::string skin, anim;
    float t = -1;
    bool setup = false;
    // The callback writes to the locals above by reference, so they must outlive the draws that
    // call it. Skin and animation names are copied into strings to be kept after the call.
    sk->setDrawCallback([&](const UiDrawContext& ctx, Color c, const SkeletonState& st) {
        skin = std::string(st.skin);
        anim = std::string(st.animation);
        t = st.normalizedTime;
        setup = st.setupPose;
        // A quad over the whole rect, and one turned a quarter about its centre.
        ctx.quad(5, {}, Rect{0, 0, ctx.size.x, ctx.size.y}, c);
        ctx.quad(5, {}, Vec2{ctx.size.x / 2, ctx.size.y / 2}, Vec2{ctx.size.x, ctx.size.y}, 90, c);
    });
    EXPECT_FALSE(sk->raycastTarget()) << "decoration lets the pointer through";

    draw();
    ASSERT_EQ(fake.quads.size(), 3u);
    EXPECT_TRUE(setup);
    expectBox(fake.quads[0], {100, 1520, 500, 1720});
    // The colour handed to the callback already includes the alpha of Pop's group, so the callback
    // passes it on unchanged.
    EXPECT_FLOAT_EQ(fake.quads[0].color.a, 0.5f);
    EXPECT_EQ(fake.quads[2].texture, 0u) << "the later sibling draws over it";
    // Turned a quarter counter-clockwise about (300, 300): its top-left corner, (-200, 100)
    // from the centre, goes to (-100, -200).
    EXPECT_NEAR(fake.quads[1].corners[0].x, 200, 0.01f);
    // The centre is (300, 300) with y up, so the corner lands at (200, 100), which is row 1820.
    EXPECT_NEAR(fake.quads[1].corners[0].y, 1920 - 100, 0.01f);

    ASSERT_TRUE(sk->playAnimation(0, "animation"));
    frames(30);
    draw();
    EXPECT_EQ(skin, "x2");
    EXPECT_EQ(anim, "animation");
    EXPECT_FALSE(setup);
    // 30 of 60 frames have gone by. The tolerance is a little more than one frame, 1 / 60.
    EXPECT_NEAR(t, 0.5f, 0.02f);
    Time::setTimeScale(0);
    // A full second of frames would have run the animation to its end if it followed real time, as
    // the caret does.
    frames(60);
    draw();
    EXPECT_NEAR(t, 0.5f, 0.02f) << "frozen while paused";
    Time::setTimeScale(1);

    // The parent's scale pops it about the parent's pivot.
    pop->transform().setLocalScale({0.5f, 0.5f, 1});
    draw();
    EXPECT_NEAR(boxOf(fake.quads[0]).right - boxOf(fake.quads[0]).left, 200, 0.01f);
    // With the 30 frames from before the pause this makes 70, past the 60 that the animation
    // lasts. It stops there instead of looping, and its time stays at exactly 1.
    frames(40);
    EXPECT_FALSE(sk->isPlaying());
    draw();
    EXPECT_FLOAT_EQ(t, 1.0f) << "holds its last pose";
    // Switching off the parent hides the skeleton along with the images; its draw callback adds no
    // quads either.
    pop->setActive(false);
    draw();
    EXPECT_TRUE(fake.quads.empty());
}
