#pragma once
// A sprite (or a plain coloured rect when there is none) stretched over its rect:
// whole (Simple), 9-sliced by the sprite's border (Sliced), or partly filled
// (Filled: from one side, or round like a clock). UI units per sprite pixel are
// 100 / pixelsPerUnit, so a 100-ppu sprite shows at its pixel size.
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    static constexpr int kOriginLeft = 0, kOriginRight = 1;                                     // Horizontal
    static constexpr int kOriginBottom = 0, kOriginTop = 1;                                     // Vertical
    static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3;  // Radial360

    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    // Larger values make sliced borders thinner.
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void setPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0 ? m : 1; }

    // The sprite's size in UI units (zero without a sprite).
    Vec2 nativeSize() const;
    // Sizes the rect to the sprite (keeps the anchors).
    void setNativeSize();

protected:
    void onDraw(const UiDrawContext& ctx, Color color) override;

private:
    Rect drawRect(Vec2 size) const;
    void drawSliced(const UiDrawContext& ctx, Color color) const;
    void drawFilled(const UiDrawContext& ctx, Color color, Rect r) const;
    void drawRadial(const UiDrawContext& ctx, Color color, Rect r) const;

    SpriteRef sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1;
};

}  // namespace engine
