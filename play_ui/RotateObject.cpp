#include "play_ui/RotateObject.h"

#include "platform/core/TransformTweens.h"

namespace volley {

void RotateObject::onEnable() {
    engine::Transform& t = transform();
    engine::killTweens(&t);
    t.setLocalRotation(0);
    engine::doLocalRotate(t, isRight ? -360.0f : 360.0f, time, engine::RotateMode::FullTurn)
        .setEase(engine::Ease::Linear)
        .setLoops(-1, engine::LoopType::Restart)
        .setStep(step > 0 ? step : time / 360);  // slow rays need only a few frames a second
}

}  // namespace volley
