#pragma once
// A skeletal animation drawn inside a canvas at its rect: the same tracks, skins and
// completion callback as the world SkeletonAnimation, on game time, with the art
// drawn by a callback in the rect's own UI space (origin bottom left, UI units).
// It takes no pointer hits unless asked.
#include <functional>

#include "platform/render/SkeletonAnimation.h"
#include "platform/ui/Graphic.h"

namespace engine {

class UiSkeletonAnimation : public Graphic, public SkeletonPlayer {
public:
    // `color` is the graphic's final colour (own colour, tint, group alpha).
    using DrawCallback = std::function<void(const UiDrawContext& ctx, Color color, const SkeletonState& state)>;

    UiSkeletonAnimation() { setRaycastTarget(false); }

    void setDrawCallback(DrawCallback cb) { draw_ = std::move(cb); }

    void update() override;

protected:
    void onDraw(const UiDrawContext& ctx, Color color) override;
    std::string_view skeletonName() const override;

private:
    DrawCallback draw_;
};

}  // namespace engine
