/*
 * Steps the skeleton's tracks on game time and hands the current pose to the draw callback, if one
 * is set.
 */
#include "platform/ui/UiSkeletonAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {

void UiSkeletonAnimation::update() {
    advance(Time::deltaTime());
    if (isPlaying()) object().engine().demand().withinGameTime(0, Time::timeScale());
}

void UiSkeletonAnimation::onDraw(const UiDrawContext& ctx, Color color) {
    if (!draw_) return;
    SkeletonState s = pose();
    // The state carries the final colour too, for callbacks that read only that.
    s.color = color;
    draw_(ctx, color, s);
}

std::string_view UiSkeletonAnimation::skeletonName() const { return object().name(); }

}  // namespace engine
