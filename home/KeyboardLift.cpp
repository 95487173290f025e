/*
 * Slides a UI body vertically, first stopping tweens held under both the rect and its transform so
 * that none competes.
 */
#include "home/KeyboardLift.h"

#include "platform/core/TransformTweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace volley::home {

void liftForKeyboard(engine::RectTransform* body, float y) {
    if (!body) return;
    engine::killTweens(body);
    engine::killTweens(&body->transform());
    engine::doAnchorPosY(*body, y, 0.25f).setEase(engine::Ease::InOutFlash);
}

}  // namespace volley::home
