// Real pixels from the software SdlRenderer on an offscreen surface: world objects
// land where the camera says, alpha composites correctly, and text is cached.
#include <gtest/gtest.h>

#include <cairo.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr uint32_t kBackground = 0x203040;

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const Picture& p, int x, int y) {
    uint32_t v = p.pixel(x, y);
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff)};
}
::testing::AssertionResult near(const Picture& p, int x, int y, Rgb want, int tolerance = 3) {
    Rgb got = rgbAt(p, x, y);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << " not " << want.r << "," << want.g << "," << want.b;
}
const Rgb kBg{0x20, 0x30, 0x40};

// 200x400 pixels, 50 px per world unit: world (0, 0) is pixel (100, 200).
class Offscreen : public TestWorld {
protected:
    RenderSystem* rs = nullptr;
    SpriteLibrary library;

    void SetUp() override {
        engine().app().screenWidth = 200;
        engine().app().screenHeight = 400;
        auto r = makeOffscreenRenderer(200, 400);
        ASSERT_NE(r, nullptr);
        rs = &engine().addSubsystem<RenderSystem>(std::move(r));
        auto* cam = object("Camera")->addComponent<Camera>();
        cam->setOrthographicSize(4);
        cam->setBackgroundColor(Color::rgb(kBackground));

        AtlasBuilder atlas(256);
        ArtCanvas block(50, 50);
        block.fillRoundedRect({0, 0, 50, 50}, 12, Color::rgb(0xff0000));
        atlas.add("block", std::move(block), 50);
        ArtCanvas white(50, 50);
        white.clear(Color::white());
        atlas.add("white", std::move(white), 50);
        ArtCanvas half(50, 50);
        half.clear(Color::white().withAlpha(0.5f));
        atlas.add("half", std::move(half), 50);
        ArtCanvas quarters(50, 50);  // red, green over blue, white
        quarters.fillPolygon(std::array<Vec2, 4>{Vec2{0, 0}, {25, 0}, {25, 25}, {0, 25}}.data(), 4, Color::rgb(0xff0000));
        quarters.fillPolygon(std::array<Vec2, 4>{Vec2{25, 0}, {50, 0}, {50, 25}, {25, 25}}.data(), 4, Color::rgb(0x00ff00));
        quarters.fillPolygon(std::array<Vec2, 4>{Vec2{0, 25}, {25, 25}, {25, 50}, {0, 50}}.data(), 4, Color::rgb(0x0000ff));
        quarters.fillPolygon(std::array<Vec2, 4>{Vec2{25, 25}, {50, 25}, {50, 50}, {25, 50}}.data(), 4, Color::white());
        atlas.add("quarters", std::move(quarters), 50);
        atlas.build(rs->renderer(), &library);
    }
    SpriteRenderer* sprite(const char* name, Vec2 at) {
        auto* o = object(name);
        o->transform().setPosition(at);
        return o->addComponent<SpriteRenderer>(library.get(name));
    }
    Picture frame() {
        frames(1);
        Picture p;
        EXPECT_TRUE(rs->renderer().capture(p));
        return p;
    }
};

}  // namespace

TEST_F(Offscreen, SpriteLineAndLabelLandWhereTheCameraSays) {
    sprite("block", {-1, 2});  // pixels 75..125 x 75..125
    auto* line = object("Line")->addComponent<LineRenderer>();
    Vec3 pts[] = {{-1.5f, -1, 0}, {1.5f, -1, 0}};  // y = 250, 10 px thick
    line->setPositions(pts, 2);
    line->setWidth(0.2f);
    line->setColors(Color::rgb(0x00ff00), Color::rgb(0x00ff00));
    auto* label = object("Label");
    label->transform().setPosition({1, 2, 0});  // pixel (150, 100)
    auto* tm = label->addComponent<TextMesh>();
    tm->setText("88");
    tm->setCharacterSize(1);  // 50 px font

    Picture p = frame();
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 400);
    EXPECT_TRUE(near(p, 50, 100, {255, 0, 0})) << "block centre";
    EXPECT_TRUE(near(p, 27, 77, kBg)) << "the block's rounded corner lets the background through";
    EXPECT_TRUE(near(p, 50, 77, {255, 0, 0})) << "its straight top edge does not";
    EXPECT_TRUE(near(p, 100, 250, {0, 255, 0})) << "line middle";
    EXPECT_TRUE(near(p, 30, 250, {0, 255, 0})) << "line near its start";
    EXPECT_TRUE(near(p, 100, 258, kBg)) << "beyond the line's half width";
    EXPECT_TRUE(near(p, 10, 390, kBg, 0)) << "background";

    // The label: bright pixels around (150, 100) and nowhere near.
    int bright = 0, strayBright = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 110; x < 200; ++x) bright += rgbAt(p, x, y).r > 200;
    for (int y = 150; y < 240; ++y)
        for (int x = 110; x < 200; ++x) strayBright += rgbAt(p, x, y).r > 200;
    EXPECT_GT(bright, 300) << "two 50 px digits";
    EXPECT_EQ(strayBright, 0);
    Rgb centre{0, 0, 0};
    for (int dx = -30; dx <= 30; ++dx) {
        Rgb c = rgbAt(p, 150 + dx, 100);
        if (c.r > centre.r) centre = c;
    }
    EXPECT_GT(centre.r, 240) << "white glyph strokes cross the label's middle";
    EXPECT_GT(centre.b, 240);
}

TEST_F(Offscreen, AlphaTintRotationAndClipComposite) {
    sprite("half", {-1, -3});  // 50% white over the background
    auto* turned = sprite("white", {1, -3});
    turned->setColor(Color::rgb(0x0000ff));
    turned->transform().setLocalRotation(45);
    Picture p = frame();
    // Straight alpha from Cairo's premultiplied pixels: (255 + bg) / 2, not a darker double-multiply.
    EXPECT_TRUE(near(p, 50, 350, {(255 + 0x20) / 2, (255 + 0x30) / 2, (255 + 0x40) / 2}));
    EXPECT_TRUE(near(p, 150, 350, {0, 0, 255})) << "tinted blue, turned";
    EXPECT_TRUE(near(p, 150, 330, {0, 0, 255})) << "a diamond reaches further up than a square";
    EXPECT_TRUE(near(p, 128, 328, kBg)) << "and not into its bounding box's corners";

    struct Clipper : ScreenLayer {
        int screenSortingOrder() const override { return 0; }
        void drawScreen(Renderer& r) override {
            Rect clip{0, 0, 100, 400};
            r.setClip(&clip);
            Quad q;
            q.color = Color::rgb(0xffff00);
            q.corners[0] = {0, 0};
            q.corners[1] = {200, 0};
            q.corners[2] = {200, 40};
            q.corners[3] = {0, 40};
            r.drawQuad(q);
        }
    } clipper;
    rs->addScreenLayer(&clipper);
    p = frame();
    rs->removeScreenLayer(&clipper);
    EXPECT_TRUE(near(p, 50, 20, {255, 255, 0})) << "inside the clip";
    EXPECT_TRUE(near(p, 150, 20, kBg)) << "outside the clip";
}

// A picture enlarged past every edge of the screen (a background) shows the same
// part of itself as the whole would, mirrored or not.
TEST_F(Offscreen, AnEnlargedPictureCrossingTheEdgesShowsItsOwnMiddle) {
    struct Case {
        float flipX;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    for (const Case& c : {Case{1, red, green, blue, white}, Case{-1, green, red, white, blue}}) {
        SCOPED_TRACE(c.flipX);
        // 600 px square about pixel (150, 200): it shows more of its left half.
        auto* big = sprite("quarters", {1, 0});
        big->transform().setLocalScale({12 * c.flipX, 12, 1});
        Picture p = frame();
        EXPECT_TRUE(near(p, 100, 160, c.topLeft));
        EXPECT_TRUE(near(p, 190, 160, c.topRight));
        EXPECT_TRUE(near(p, 100, 240, c.bottomLeft));
        EXPECT_TRUE(near(p, 190, 240, c.bottomRight));
        EXPECT_TRUE(near(p, 0, 0, c.topLeft)) << "reaches the corners";
        EXPECT_TRUE(near(p, 199, 399, c.bottomRight));
        engine().destroy(&big->object());
    }
}

// The software renderer makes every stretch itself: an image drawn at one size frame
// after frame (longer than a pulse, for a small one) is stretched once into a kept copy,
// one whose size changes every frame (a pulse) is stretched just before it is drawn.
// Either way the picture is what it should be, tint, alpha and mirroring included, the
// same every frame, and nothing is allocated.
TEST_F(Offscreen, StretchedPicturesKeepTheirLookAndAllocateNothing) {
    auto* tinted = sprite("white", {-1, 1});  // about pixel (50, 150), mirrored
    tinted->transform().setLocalScale({-1.7f, 2.3f, 1});
    tinted->setColor(Color::rgb(0xffc080).withAlpha(0.6f));
    auto* pulsing = sprite("block", {1, 2});  // about pixel (150, 100)
    auto* crossing = sprite("quarters", {1.5f, -2});  // past the right edge
    crossing->transform().setLocalScale({3.1f, 1.4f, 1});
    const Rgb blended{(0xff * 6 + 0x20 * 4) / 10, (0xc0 * 6 + 0x30 * 4) / 10, (0x80 * 6 + 0x40 * 4) / 10};
    auto& renderer = static_cast<SdlRenderer&>(rs->renderer());
    Picture first;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        pulsing->transform().setLocalScale({1.1f + 0.13f * static_cast<float>(i), 1.2f, 1});
        const uint64_t before = threadAllocationCount();
        frames(1);
        if (i >= 8 && countsEveryAllocation()) {  // the still ones have their copies by now
            EXPECT_EQ(threadAllocationCount() - before, 0u);
        }
        Picture p;
        ASSERT_TRUE(renderer.capture(p));
        EXPECT_TRUE(near(p, 50, 150, blended, 4)) << "tinted and translucent";
        EXPECT_TRUE(near(p, 150, 100, {255, 0, 0})) << "the pulse";
        EXPECT_TRUE(near(p, 150, 100 + 36, kBg)) << "no taller than it is";
        if (i == 0) first = p;
        size_t differing = 0;
        for (int y = 250; y < 400; ++y)
            for (int x = 0; x < 200; ++x) differing += p.pixel(x, y) != first.pixel(x, y);
        EXPECT_EQ(differing, 0u) << "the still pictures look the same every frame";
    }
    EXPECT_GE(renderer.scaledCopyCount(), 2u);
}

// One atlas page drawn every way at once, as a volley draws it: a picture copied as it
// is, one pulsing through a new size every frame, one fading in and out, one changing
// tint. SDL remaps (and allocates for) a surface whenever its use changes, so each way
// must keep to textures of its own: once every size has been seen, nothing is made.
TEST_F(Offscreen, OnePageDrawnEveryWayAllocatesNothingOnceWarm) {
    if (!countsEveryAllocation()) GTEST_SKIP() << "SDL's malloc is not counted here";
    auto* still = sprite("block", {-1, 2});
    auto* pulsing = sprite("quarters", {1, 2});
    auto* fading = sprite("white", {-1, -2});
    auto* tinting = sprite("half", {1, -2});
    constexpr int kSizes = 12;  // a pulse's sizes, over and over
    auto drawFrame = [&](int i) {
        pulsing->transform().setLocalScale({1.0f + 0.05f * float(i % kSizes), 1.0f + 0.05f * float(i % kSizes), 1});
        fading->setColor(Color::white().withAlpha(i % 2 ? 0.5f : 1.0f));
        tinting->setColor(i % 3 ? Color::white() : Color::rgb(0x80c0ff));
        frames(1);
    };
    for (int i = 0; i < 2 * kSizes; ++i) drawFrame(i);
    const uint64_t before = threadAllocationCount();
    for (int i = 0; i < 5 * kSizes; ++i) drawFrame(i);
    EXPECT_EQ(threadAllocationCount() - before, 0u);
    EXPECT_TRUE(near(frame(), 50, 100, {255, 0, 0})) << "the still picture is drawn";
    (void)still;
}

// Particles as a volley draws them: a dot of a page (also drawn as it is) shrinking
// and fading, sometimes through a new size every frame, sometimes keeping one long
// enough to get a copy of its own, each time a size not kept before. SDL remaps (and
// allocates for) a surface blitted to another destination than the last, or drawn for
// the first time: stretches read the source's pixels without a blit, and a new copy's
// texture comes from stock already drawn with its kind of tint.
TEST_F(Offscreen, NewCopiesOfAFadingDotAllocateNothingOnceWarm) {
    if (!countsEveryAllocation()) GTEST_SKIP() << "SDL's malloc is not counted here";
    auto* still = sprite("block", {-1, 2});
    auto* dot = sprite("white", {1, -2});
    dot->setColor(Color::white().withAlpha(0.6f));
    // Copies are kept by the frames that draw a size: here every frame draws, as in a
    // volley, not only those whose picture changed.
    rs->setDrawEveryFrame(false);
    auto drawn = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine().frame(kFrame);
            rs->drawFrame();
        }
    };
    // Every size up to 32 pixels shares one size class of copies.
    auto cycle = [&](int heldPixels) {
        for (int i = 0; i < 4; ++i) {  // a new size every frame: the scratch
            const float pulse = static_cast<float>(12 + 2 * i) / 50.0f;
            dot->transform().setLocalScale({pulse, pulse, 1});
            drawn(1);
        }
        const float held = static_cast<float>(heldPixels) / 50.0f;
        dot->transform().setLocalScale({held, held, 1});
        drawn(10);  // long enough for a copy of its own
    };
    cycle(31);
    cycle(32);
    auto& renderer = static_cast<SdlRenderer&>(rs->renderer());
    const size_t copies = renderer.scaledCopyCount();
    const uint64_t before = threadAllocationCount();
    for (int held = 20; held < 28; ++held) cycle(held);
    EXPECT_EQ(threadAllocationCount() - before, 0u);
    EXPECT_EQ(renderer.scaledCopyCount(), copies + 8) << "each held size got a copy";
    Picture p = frame();
    EXPECT_TRUE(near(p, 50, 100, {255, 0, 0})) << "the still picture is drawn";
    const Rgb faded{(0xff * 6 + 0x20 * 4) / 10, (0xff * 6 + 0x30 * 4) / 10, (0xff * 6 + 0x40 * 4) / 10};
    EXPECT_TRUE(near(p, 150, 300, faded, 4)) << "the dot, faded";
    (void)still;
}

// Each way a stretch is drawn (larger, smaller, mirrored either way or both, tinted,
// translucent), through the scratch on its first frame and a kept copy once steady,
// gives the pixels SDL's own stretch of the same image gives.
TEST(SdlRendererStretch, MatchesSdlsOwnStretchPixelForPixel) {
    constexpr int kSize = 120, kW = 24, kH = 16;
    // Opaque colours with a clear hole: the same straight and premultiplied.
    std::vector<uint32_t> image(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool hole = x >= 9 && x < 14 && y >= 5 && y < 11;
            image[static_cast<size_t>(y * kW + x)] =
                hole ? 0u : 0xff000000u | static_cast<uint32_t>(x * 10) << 16 | static_cast<uint32_t>(y * 15) << 8 | (x * y) % 256;
        }
    struct Case {
        const char* name;
        SDL_Rect source;
        SDL_Rect at;
        int flip;
        Color color;
    };
    const Color tint{1.0f, 0.5f, 0.25f, 1.0f};
    const Case cases[] = {
        {"larger", {0, 0, kW, kH}, {10, 12, 61, 37}, 0, Color::white()},
        {"smaller, a part", {3, 2, 20, 13}, {7, 9, 13, 9}, 0, Color::white()},
        {"mirrored across", {0, 0, kW, kH}, {20, 30, 50, 41}, SDL_FLIP_HORIZONTAL, Color::white()},
        {"mirrored up", {0, 0, kW, kH}, {20, 30, 33, 70}, SDL_FLIP_VERTICAL, tint},
        {"mirrored both, translucent", {2, 1, 19, 14}, {5, 5, 90, 47}, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
         Color::white().withAlpha(0.5f)},
        {"tinted and translucent", {0, 0, kW, kH}, {40, 40, 29, 22}, 0, tint.withAlpha(0.7f)},
    };
    const Color clear = Color::rgb(kBackground);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SDL's own: a software renderer drawing the image scaled straight to its output.
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(out, nullptr);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out);
        ASSERT_NE(sdl, nullptr);
        SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        ASSERT_NE(texture, nullptr);
        SDL_UpdateTexture(texture, nullptr, image.data(), kW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
        SDL_SetTextureColorMod(texture, byte(c.color.r), byte(c.color.g), byte(c.color.b));
        SDL_SetTextureAlphaMod(texture, byte(c.color.a));
        SDL_SetRenderDrawColor(sdl, 0x20, 0x30, 0x40, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopyEx(sdl, texture, &c.source, &c.at, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        Picture want;
        want.width = want.height = kSize;
        want.rgba.resize(kSize * kSize * 4);
        ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, want.rgba.data(), kSize * 4), 0);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(out);

        std::string error;
        auto ours = SdlRenderer::offscreen(kSize, kSize, error);
        ASSERT_NE(ours, nullptr) << error;
        Quad q;
        q.texture = ours->createTexture(kW, kH, image.data(), kW * 4);
        q.source = {static_cast<float>(c.source.x), static_cast<float>(c.source.y), static_cast<float>(c.source.w),
                    static_cast<float>(c.source.h)};
        const float x0 = static_cast<float>(c.at.x), y0 = static_cast<float>(c.at.y);
        const float x1 = x0 + static_cast<float>(c.at.w), y1 = y0 + static_cast<float>(c.at.h);
        const float left = c.flip & SDL_FLIP_HORIZONTAL ? x1 : x0, right = c.flip & SDL_FLIP_HORIZONTAL ? x0 : x1;
        const float top = c.flip & SDL_FLIP_VERTICAL ? y1 : y0, bottom = c.flip & SDL_FLIP_VERTICAL ? y0 : y1;
        q.corners[0] = {left, top};
        q.corners[1] = {right, top};
        q.corners[2] = {right, bottom};
        q.corners[3] = {left, bottom};
        q.color = c.color;
        for (int frame = 0; frame < 10; ++frame) {
            SCOPED_TRACE(frame);
            ours->begin(clear);
            ours->drawQuad(q);
            ours->end();
            Picture got;
            ASSERT_TRUE(ours->capture(got));
            size_t differing = 0;
            for (size_t i = 0; i < got.rgba.size(); ++i) differing += got.rgba[i] != want.rgba[i];
            EXPECT_EQ(differing, 0u);
        }
        EXPECT_EQ(ours->scaledCopyCount(), 1u) << "steady by now: a kept copy";
    }
}

// Turned and far larger than the screen (a burst of rays behind a banner): SDL's
// software triangles fail on a quad this size, so it goes down in smaller cells.
TEST_F(Offscreen, ATurnedPictureLargerThanTheScreenDrawsWhole) {
    auto* big = sprite("quarters", {1, 0});  // about pixel (150, 200)
    big->transform().setLocalScale({40, 40, 1});  // 2000 px
    big->transform().setLocalRotation(45);
    Picture p = frame();
    // A quarter turn's half: each quarter now points along an axis.
    EXPECT_TRUE(near(p, 90, 200, {255, 0, 0})) << "top left turned to the left";
    EXPECT_TRUE(near(p, 150, 140, {0, 255, 0})) << "top right turned up";
    EXPECT_TRUE(near(p, 150, 260, {0, 0, 255})) << "bottom left turned down";
    EXPECT_TRUE(near(p, 199, 200, {255, 255, 255})) << "bottom right turned to the right";
    EXPECT_TRUE(near(p, 0, 0, {0, 255, 0})) << "reaches the corners";
    EXPECT_TRUE(near(p, 0, 399, {0, 0, 255}));
}

// The slices of a scaled panel meet at fractional edges; they must not leave a gap.
TEST_F(Offscreen, PiecesMeetingAtAFractionalEdgeLeaveNoGap) {
    struct Pieces : ScreenLayer {
        int screenSortingOrder() const override { return 0; }
        void drawScreen(Renderer& r) override {
            auto piece = [&r](float x0, float x1) {
                Quad q;
                q.color = Color::white();
                q.corners[0] = {x0, 10};
                q.corners[1] = {x1, 10};
                q.corners[2] = {x1, 30};
                q.corners[3] = {x0, 30};
                r.drawQuad(q);
            };
            piece(10.6f, 31.2f);
            piece(31.2f, 52.4f);
        }
    } pieces;
    rs->addScreenLayer(&pieces);
    Picture p = frame();
    rs->removeScreenLayer(&pieces);
    for (int x = 12; x < 50; ++x) EXPECT_TRUE(near(p, x, 20, {255, 255, 255})) << x;
}

TEST_F(Offscreen, CapturedFrameSavesAsPng) {
    sprite("block", {0, 0});
    Picture p = frame();
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "render_offscreen_frame.png";
    ASSERT_TRUE(p.savePng(path.string()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 200);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png));
    int stride = cairo_image_surface_get_stride(png) / 4;
    EXPECT_EQ(data[200 * stride + 100] & 0xffffff, 0xff0000u) << "block centre, red";
    EXPECT_EQ(data[5 * stride + 5], 0xff000000u | kBackground);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);
    EXPECT_FALSE(Picture{}.savePng(path.string())) << "an empty picture is refused";
}

TEST(SdlRendererText, CacheReturnsTheSameImageAndEvictsTheLeastRecent) {
    std::string error;
    auto r = SdlRenderer::offscreen(64, 64, error);
    ASSERT_NE(r, nullptr) << error;
    ASSERT_TRUE(r->hasFonts()) << "fonts-quicksand or fonts-dejavu-core must be installed";
    TextImage a = r->text("Level 7", 32);
    ASSERT_NE(a.texture, 0u);
    EXPECT_GT(a.width, 32);
    EXPECT_GT(a.height, 30);
    EXPECT_EQ(r->text("Level 7", 32).texture, a.texture);
    EXPECT_EQ(r->textRenders(), 1);
    EXPECT_NE(r->text("Level 7", 33).texture, a.texture) << "size is part of the key";
    EXPECT_NE(r->text("Level 7", 32, false).texture, a.texture) << "and so is the face";
    Vec2 m = r->measureText("Level 7", 32);
    EXPECT_EQ(static_cast<int>(m.x), a.width);
    // One face serves every size: each call is at its own size, whatever came before.
    const Vec2 big = r->measureText("Level 7", 64);
    EXPECT_GT(big.x, m.x * 1.8f);
    EXPECT_EQ(r->measureText("Level 7", 32).x, m.x);
    EXPECT_GT(r->text("Level 8", 64).height, a.height * 1.8);
    EXPECT_EQ(r->text("", 32).texture, 0u);

    r->setTextCacheCapacity(2);
    int live = r->liveTextureCount();
    EXPECT_EQ(live, 2) << "trimming frees the evicted textures";
    TextImage x = r->text("x", 20);
    r->text("y", 20);
    r->text("x", 20);  // x is now the most recent
    r->text("z", 20);  // evicts y
    int renders = r->textRenders();
    EXPECT_EQ(r->text("x", 20).texture, x.texture);
    EXPECT_EQ(r->textRenders(), renders);
    r->text("y", 20);
    EXPECT_EQ(r->textRenders(), renders + 1) << "y had been evicted";
    EXPECT_EQ(r->cachedTextCount(), 2u);
    EXPECT_EQ(r->liveTextureCount(), 2);
}

TEST_F(Offscreen, MissingFontsAreAnErrorNotACrash) {
    std::string error;
    FontFiles none{{"/nonexistent/Bold.ttf"}, {"/nonexistent/Regular.ttf"}, {}};
    auto r = SdlRenderer::offscreen(64, 64, error, none);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->hasFonts());
    EXPECT_TRUE(log.contains("no font found"));
    EXPECT_TRUE(log.contains("/nonexistent/Bold.ttf"));
    EXPECT_EQ(r->text("score", 30).texture, 0u);
    EXPECT_EQ(r->measureText("score", 30).x, 0.0f);
    r->begin(Color::black());
    r->drawQuad(Quad{});  // texture 0, no corners: nothing to see, nothing to break
    r->end();
    auto bad = SdlRenderer::offscreen(0, 10, error);
    EXPECT_EQ(bad, nullptr);
    EXPECT_FALSE(error.empty());
}
