#pragma once
// Base of everything a canvas draws: a colour with alpha, drawn at colour alpha times
// every CanvasGroup alpha above it, and whether it catches the pointer.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiDraw.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public UiDrawable {
public:
    Graphic() {
        addKind(ComponentKind::Graphic);
        drawsInCanvas(this);
    }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // Multiplied into the colour when drawn; a selectable's colour transition sets it.
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }

    // The alpha it is drawn with: colour alpha x tint alpha x the groups above.
    float effectiveAlpha() const;
    RectTransform* rectTransform() const;

    // Every UI object has a RectTransform; one is added if the builder forgot.
    void awake() override;
    void drawUi(const UiDrawContext& ctx) final;

protected:
    // `color` is the final colour: own colour x tint, alpha x the groups above.
    virtual void onDraw(const UiDrawContext& ctx, Color color) = 0;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
