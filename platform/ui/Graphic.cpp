/*
 * Applies tint and group alpha to a graphic's colour, then hands the result to onDraw unless it is
 * fully transparent.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

float Graphic::effectiveAlpha() const { return color_.a * tint_.a * CanvasGroup::alphaAt(object()); }

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

void Graphic::awake() {
    if (!object().getComponent<RectTransform>()) object().addComponent<RectTransform>();
}

void Graphic::drawUi(const UiDrawContext& ctx) {
    // groupAlpha was gathered by the canvas walk, which saves climbing the parents as
    // effectiveAlpha does.
    Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * ctx.groupAlpha};
    if (c.a <= 0) return;
    onDraw(ctx, c);
}

}  // namespace engine
