#pragma once
// What a UI component gets when its canvas draws it.
#include <cmath>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiMatrix.h"

namespace engine {

class Canvas;

struct UiDrawContext {
    Renderer& renderer;
    const Canvas& canvas;
    UiMatrix toScreen;  // this rect (origin bottom-left corner, UI units) -> screen pixels, y up
    Vec2 size;          // this rect, UI units
    float groupAlpha;   // product of the CanvasGroup alphas on this object and above
    float scaleFactor;  // screen pixels per UI unit, transform scale not included
    float screenHeight;

    // Screen pixels (y up) -> the renderer's pixels (y down).
    Vec2 toRenderer(Vec2 local) const {
        Vec2 s = toScreen.apply(local);
        return {s.x, screenHeight - s.y};
    }
    // A textured (or plain, texture 0) quad over `local`; `source` is in texture pixels.
    void quad(TextureId texture, Rect source, Rect local, Color color) const {
        Quad q;
        q.texture = texture;
        q.source = source;
        q.color = color;
        q.corners[0] = toRenderer({local.x, local.y + local.h});
        q.corners[1] = toRenderer({local.x + local.w, local.y + local.h});
        q.corners[2] = toRenderer({local.x + local.w, local.y});
        q.corners[3] = toRenderer({local.x, local.y});
        renderer.drawQuad(q);
    }
    // The same, `extent` centred on `centre` and turned `degrees` counter-clockwise about it.
    void quad(TextureId texture, Rect source, Vec2 centre, Vec2 extent, float degrees, Color color) const {
        float rad = degrees * kDeg2Rad;
        float cs = std::cos(rad), sn = std::sin(rad);
        Vec2 hx{cs * extent.x * 0.5f, sn * extent.x * 0.5f};
        Vec2 hy{-sn * extent.y * 0.5f, cs * extent.y * 0.5f};
        Quad q;
        q.texture = texture;
        q.source = source;
        q.color = color;
        q.corners[0] = toRenderer({centre.x - hx.x + hy.x, centre.y - hx.y + hy.y});
        q.corners[1] = toRenderer({centre.x + hx.x + hy.x, centre.y + hx.y + hy.y});
        q.corners[2] = toRenderer({centre.x + hx.x - hy.x, centre.y + hx.y - hy.y});
        q.corners[3] = toRenderer({centre.x - hx.x - hy.x, centre.y - hx.y - hy.y});
        renderer.drawQuad(q);
    }
};

// Anything a canvas draws at its place in the tree.
class UiDrawable {
public:
    virtual ~UiDrawable() = default;
    virtual void drawUi(const UiDrawContext& ctx) = 0;
};

}  // namespace engine
