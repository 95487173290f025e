#pragma once
// Aiming: DragRotation turns the launcher's pivot toward the finger and fires on
// release; GuideLine, on the pivot, predicts the path every physics step with one
// reflection off the board's edge markers.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/WorldInputArea.h"

namespace engine {
class LineRenderer;
class SceneObject;
class Transform;
}  // namespace engine

namespace volley {

class GuideLine : public engine::Component {
public:
    engine::LineRenderer* lr0 = nullptr;
    engine::LineRenderer* lr1 = nullptr;
    engine::LineRenderer* lr2 = nullptr;
    engine::LineRenderer* lr3 = nullptr;
    float distance = 10;
    engine::SceneObject* dots[2] = {nullptr, nullptr};
    bool isLine = false;

    void awake() override;
    void fixedUpdate() override;

    void GuidelineOn();
    void GuidelineOff();
    void LineMode0(engine::Vec3 end);
    void LineMode1(engine::Vec3 hit, engine::Vec3 end);
    void LineColor(int type = 0);

    // Runs the prediction now (the physics step does it anyway).
    void Predict();
    int modeCount() const { return _modecount; }
    uint32_t secondMask() const { return _hit2Mask; }
    uint32_t mask(int i) const { return i == 0 ? _mask0 : i == 1 ? _mask1 : i == 2 ? _mask2 : _mask3; }

private:
    uint32_t _mask0 = 0, _mask1 = 0, _mask2 = 0, _mask3 = 0;
    uint32_t _hit2Mask = 0;
    int _modecount = -1;
    int _lineType = -1;
};

class DragRotation : public engine::WorldInputArea {
public:
    static constexpr float kMaxAngle = 83;
    engine::Transform* playerCenter = nullptr;

    void onPointerDown(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

    // The pivot's angle for a world point: 0 straight up, positive to the left.
    static float AngleTo(engine::Vec2 pivot, engine::Vec2 world);
    bool interactable() const { return isInteractable; }

    // Keys and controllers: whether the aim can move now, a turn by degrees (positive
    // to the left, held within the aim's range), and the shot a finger's release makes.
    bool AimOpen() const;
    void Steer(float degrees);
    void Fire();

private:
    void Aim(engine::Vec3 world);
    bool isInteractable = false;
};

}  // namespace volley
